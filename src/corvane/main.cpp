#include "corvane/platform/Log.h"

int main()
{
    vesk::Log::info("Veskarin Corvane %s (build %i)", "2.04", 2041);
    return 0;
}
