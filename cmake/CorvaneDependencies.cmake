# Third-party libraries, all from Debian's packages (see setup.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# The image codecs for PNG (also the clipboard's pictures), JPEG and TIFF,
# and OpenEXR's RGBA interface.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(OpenEXR 3 CONFIG REQUIRED)
# The Substance archive: libarchive opens its 7-Zip container and tinyxml2
# reads the description inside.
find_package(LibArchive REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)
# Model import beside our own OBJ and mesh readers: FBX, COLLADA, DXF and
# 3D Studio files, meshes only.
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
# The undo history's content hash for finding equal blocks (XXH3).
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
# The shared libraries above by their files' stems ("curl" for libcurl.so.4),
# with the font-sheet tool's FreeType: what the programs' link checks name
# (corvane_refuse_libraries).
set(CORVANE_SHARED_LIBRARIES SDL2 curl epoxy png jpeg tiff OpenEXR archive tinyxml2 assimp xxhash freetype)
