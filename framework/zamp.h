// Start-up of the zamp module.
#pragma once

// Gives every global of the module its start value and registers the module's roots
// (called once by bbInit).
void bb_zamp_init();

// The start values alone, without registering roots: for tests that start over.
void zamp_ResetModule();
