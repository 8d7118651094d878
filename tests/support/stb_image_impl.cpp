// The PNG reader behind the golden pictures, compiled once for the kit.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
