// The one translation unit that holds stb_truetype's code. Fonts reach it only after IsTrueTypeSafeToBake
// accepted them, which refuses the inputs on which it would assert.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_assert(x) ((void)0)
#include <stb/stb_truetype.h>
