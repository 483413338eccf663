// BBGame's file services: opening files through the virtual paths, loading
// whole files, the persisted state string and the date.
#include "host/game.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "host/saved_files.h"

namespace {

// The state file lives in the working directory, not beside the executable.
const char kStatePath[] = "./.tambrostate";

// Replaces the file at path by bytes without ever leaving it half-written:
// the bytes go to a temporary file in the same folder, are flushed to the
// disk, and the temporary file is renamed over the old one. On any failure
// the old file is left as it was and the temporary file is removed.
// Returns 0, -1 when nothing could be written, -2 when the write fell short.
int ReplaceFileContent(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(temp.c_str());
        return -1;
    }
    size_t written = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), f);
    bool whole = written == bytes.size() && fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (fclose(f) != 0) whole = false;
    if (!whole) {
        unlink(temp.c_str());
        return -2;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return -1;
    }
    // Make the rename itself survive a power cut.
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int dirfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        fsync(dirfd);
        close(dirfd);
    }
    return 0;
}

} // namespace

FILE* BBGame::OpenFile(String path, String mode) {
    String file = PathToFilePath(path);
    if (file.Length() == 0) return nullptr;
    return std::fopen(file.ToUtf8().c_str(), mode.ToUtf8().c_str());
}

unsigned char* BBGame::LoadData(String path, int* length) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    const int block = 4096;
    unsigned char* data = nullptr;
    int size = 0;
    for (;;) {
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(data, size + block));
        if (!grown) {
            std::free(data);
            std::fclose(f);
            return nullptr;
        }
        data = grown;
        int n = static_cast<int>(std::fread(data + size, 1, block, f));
        size += n;
        if (n < block) break;
    }
    std::fclose(f);
    *length = size;
    gc_ext_malloced(size);
    return data;
}

String BBGame::LoadString(String path) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return String();
    String text = String::Load(f);
    std::fclose(f);
    return text;
}

String BBGame::LoadState() {
    return LoadString(kStatePath);
}

int BBGame::SaveState(String state) {
    String file = PathToFilePath(kStatePath);
    int result = ReplaceFileContent(file.ToUtf8(), state.ToUtf8());
    if (result == 0) host_CommitSavedFiles();
    return result;
}

void BBGame::GetDate(Array<int> date) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int values[7] = {
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
    int n = date.Length() < 7 ? date.Length() : 7;
    for (int i = 0; i < n; ++i)
        date[i] = values[i];
}
