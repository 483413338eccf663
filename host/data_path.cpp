#include "host/data_path.h"

String bb_data_FixDataPath(String path) {
    // A scheme ("tambro://data/...") or a drive letter ("c:/...") is kept.
    int i = path.Find(":/");
    if (i != -1 && path.Find("/") == i + 1) return path;
    if (path.StartsWith("./") || path.StartsWith("/")) return path;
    return String("tambro://data/") + path;
}
