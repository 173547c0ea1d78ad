#pragma once

#include <string>

namespace vesk {

class Editor;
class GraphicsWindow;
class Input;

// The application object: what the window shell drives. It starts the
// process's services, creates the one editor (the GUI's root) and runs each
// frame's update and draw.
class Corvane
{
public:
    // The per-user folder's name, for the log and the preferences.
    static constexpr const char* sFolderName = "Veskarin Corvane";

    // Before any window exists: makes the per-user folders, opens the log
    // there and remembers the first argument (the program path included)
    // that names a scene file, to be opened once the window is up, and the
    // first file or folder named after the program's path that is not one.
    void boot(int argc, char** argv);
    // With the render device created and the GL context current: the clock,
    // the GUI renderer, the shader cache's listing, the editor, then the
    // scene boot remembered; a file that is not a scene is not opened, and
    // a box says so and how a model comes in (for a folder, that it is one).
    void init(GraphicsWindow& window);
    // Once per frame, the input finalised: follows the window's size, ticks
    // the clock, reads the frame's last input record as readInput does,
    // animates the GUI and takes an undo snapshot when a gesture ended during
    // the frame.
    void update(GraphicsWindow& window, const Input& input);
    // One input record, finalised, read without the frame around it: the
    // GUI's dispatch and the note of the gestures it ended. The shell calls
    // it for the records a frame reads before its last one, with the clock
    // still: the last tick's time and a step of 0 (so a slow frame's records
    // count as close together, and a held key's flight advances once a
    // frame). Their gestures get their snapshot at the frame's update, one
    // for all that ended in the frame.
    void readInput(GraphicsWindow& window, const Input& input);
    void resize(GraphicsWindow& window);
    void draw(GraphicsWindow& window);
    // The user closes the window: runs "Quit", which asks about unsaved
    // changes and ends the process (ProcessExit) unless the user cancels;
    // false when the program goes on.
    bool close(GraphicsWindow& window);

    // The scene boot found among the arguments ("" for none, and once init
    // has opened it), as it was given.
    const std::string& getSceneToLoad() const { return mSceneToLoad; }
    // Null before init.
    Editor* getEditor() const { return mEditor; }

private:
    std::string mSceneToLoad;
    std::string mNotAScene;
    bool mNotASceneIsFolder = false;
    // Held by the GUI as its root for the rest of the process.
    Editor* mEditor = nullptr;
};

} // namespace vesk
