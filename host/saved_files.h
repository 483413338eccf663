// Saved files outliving the program. The host writes a saved file whole and
// then commits it: on the desktop the write itself reached the disk; in the
// browser the file lives in memory until it is copied to the page's
// IndexedDB storage, which a commit starts.
#pragma once

void host_CommitSavedFiles();
