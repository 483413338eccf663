/* The image decoder, built inside the fuzz build so that libFuzzer sees its
   coverage and the sanitizers see its memory use. (The game builds its Ogg
   Vorbis decoder itself, so that one is instrumented already.) */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
