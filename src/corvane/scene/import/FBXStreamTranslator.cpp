/*
 * Reads and seeks for the import library over the shared stream: each translator keeps its own
 * position, and a read that takes the stream from another translator drops the window and rebuilds
 * it at that position.
 */
#include "corvane/scene/import/FBXStreamTranslator.h"

#include "corvane/scene/import/FBXIOSystem.h"

namespace vesk {

size_t FBXStreamTranslator::Read(void* buffer, size_t size, size_t count)
{
    if (size == 0 || count == 0 || count > SIZE_MAX / size)
        return 0;
    if (mSystem.mActive != this) {
        mReader.reset();
        mSystem.mActive = this;
    }
    if (!mReader) {
        if (!mStream.setPosition(mPosition))
            return 0;
        mReader.reset(new BufferedReader(mStream, sWindowBytes));
    }
    const int64_t wanted = int64_t(size * count);
    const int64_t got = mReader->read(buffer, wanted < 0 ? 0 : wanted);
    mPosition += got;
    // Only whole items count: 10 bytes got with a size of 4 returns 2.
    return size_t(got) / size;
}

aiReturn FBXStreamTranslator::Seek(size_t offset, aiOrigin origin)
{
    const int64_t bases[] = {0, mPosition, mStream.length()};
    if (unsigned(origin) >= sizeof(bases) / sizeof(bases[0]))
        return aiReturn_FAILURE;
    // Offsets from the current position may be negative, passed as size_t.
    const int64_t position = bases[origin] + int64_t(offset);
    if (position < 0 || position > mStream.length())
        return aiReturn_FAILURE;
    mPosition = position;
    // A window that cannot move to the new position is dropped, and the next Read rebuilds it
    // there.
    if (mReader && mSystem.mActive == this && !mReader->setPosition(position))
        mReader.reset();
    return aiReturn_SUCCESS;
}

} // namespace vesk
