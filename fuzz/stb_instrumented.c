/* The image and Ogg Vorbis decoders, built inside the fuzz build so that
   libFuzzer sees their coverage and the sanitizers see their memory use. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_vorbis.h>
