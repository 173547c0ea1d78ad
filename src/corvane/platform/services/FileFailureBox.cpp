/*
 * Builds the failure sentence for one file and shows it in an OK box, passing the dialog where the
 * path sits inside the text.
 */
#include "corvane/platform/services/FileFailureBox.h"

#include <cstring>

#include "corvane/platform/services/WindowSystem.h"

namespace vesk {

void FileFailureBox::show(const Words& words, const std::string& path, const std::string& reason)
{
    const std::string before = std::string(words.what) + " \"";
    const std::string text = before + path + "\": " + reason + "." + words.after;
    // The offset is the length of the words and quote before the path, and the length is the
    // path's own. For what "Save" and path "/a/b" the dialog gets offset 6, length 4.
    WindowSystem::dialogBox(WindowSystem::DIALOG_OK, text.c_str(), words.title, before.size(), path.size());
}

std::string FileFailureBox::writeReason(int error)
{
    // Error 0 means no system call failed, so strerror would have nothing useful to say.
    return error ? std::strerror(error) : "the data could not be written whole";
}

std::string FileFailureBox::openReason(int error)
{
    return error ? std::strerror(error) : "it is not a file that can be read";
}

} // namespace vesk
