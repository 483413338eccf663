// The Ogg Vorbis decoder (stb_vorbis) is built from the system's header in
// vorbis_decoder.c with every block it allocates listed, per thread.
// stb_vorbis keeps what it allocated when it refuses a damaged setup header;
// LoadOGG frees whatever is still listed once it is done with a stream.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Frees every block the decoder still holds on this thread. Call only when no
// stream of this thread is open.
void td_vorbis_release_all(void);

#ifdef __cplusplus
}
#endif
