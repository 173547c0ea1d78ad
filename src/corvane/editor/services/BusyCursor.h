#pragma once

namespace vesk {

// The busy cursor for as long as it lives: an operation that blocks the
// frame shows it on every way out.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool mPushed;
};

} // namespace vesk
