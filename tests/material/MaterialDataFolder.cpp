#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Materials name their shader and data files relative to the folder that
// holds "data", as the application runs; the test build links one into its
// top folder.
class MaterialDataFolder : public testing::Environment
{
public:
    void SetUp() override { ASSERT_EQ(chdir(CORVANE_BINARY_DIR), 0); }
};

testing::Environment* const sDataFolder = testing::AddGlobalTestEnvironment(new MaterialDataFolder);

} // namespace
