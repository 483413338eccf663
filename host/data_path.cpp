#include "host/data_path.h"

#include <sys/stat.h>

namespace {

bool IsFolder(const String& path) {
    struct stat info {};
    return stat(path.ToUtf8().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

String bb_data_FixDataPath(String path) {
    // A scheme ("tambro://data/...") or a drive letter ("c:/...") is kept.
    int i = path.Find(":/");
    if (i != -1 && path.Find("/") == i + 1) return path;
    if (path.StartsWith("./") || path.StartsWith("/")) return path;
    return String("tambro://data/") + path;
}

String DataFolderFor(const String& exeFolder) {
    String beside = exeFolder + "/data";
    if (IsFolder(beside)) return beside;
    // The executable's path comes resolved from the system, so cutting its
    // last component is the same as "..", without the extra step in every path.
    int slash = exeFolder.FindLast("/");
    String prefix = slash < 0 ? String() : exeFolder.Slice(0, slash);
    String installed = prefix + "/share/tumbledrift/data";
    if (IsFolder(installed)) return installed;
    return beside;
}
