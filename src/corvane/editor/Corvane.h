#pragma once

#include <string>

namespace vesk {

class GraphicsWindow;
class Input;

// The application object: what the window shell drives. For now it keeps
// the per-user folders and the log, the frame clock and a cleared window;
// the editor grows inside these entry points.
class Corvane
{
public:
    // Before any window exists: makes the per-user folders, opens the log
    // there and remembers the first argument (the program path included)
    // that names a scene file, to be opened once the window is up.
    void boot(int argc, char** argv);
    // With the render device created and the GL context current.
    void init(GraphicsWindow& window);
    // Once per frame, the input finalised.
    void update(GraphicsWindow& window, const Input& input);
    void resize(GraphicsWindow& window);
    void draw(GraphicsWindow& window);
    // The user closes the window: the program ends.
    bool close(GraphicsWindow& window);

    // The scene boot found among the arguments ("" for none), with slashes.
    const std::string& getSceneToLoad() const { return mSceneToLoad; }

private:
    std::string mSceneToLoad;
};

} // namespace vesk
