/* stb_image's picture decoder for the browser build, which has no compiled stb
   library from the system as the desktop has. The game reads PNG files only. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
