// The picture reader of the tests (golden pictures, the data kit's PNG and BMP output), compiled once for the kit.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_WINDOWS_UTF8
#include <stb/stb_image.h>
