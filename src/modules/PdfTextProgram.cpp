// SPDX-License-Identifier: MIT
// velq-pdf-text <file> <most pages>: the PDF text module in a process of its own, so that
// the program can bound the memory and processor time a PDF takes and kill a reading it
// no longer wants. It lives beside the module (lib/velq) and loads it from there.
//
// Standard output carries each page's text as "<byte count>\n<UTF-8 bytes>", in page order;
// the exit status is the module's VelqPdfOutcome, or one of the statuses below.
#include "resume/PdfTextModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 64;
constexpr int kNoModule = 65;
constexpr int kUnreadableFile = 66;

int writePage(void *, const char *utf8, size_t size)
{
    std::fprintf(stdout, "%zu\n", size);
    if (size > 0)
        std::fwrite(utf8, 1, size, stdout);
    return std::ferror(stdout) ? 0 : 1;
}

/// The folder this program is in.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string folder(path, size_t(length));
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return kUsage;
    char *end = nullptr;
    const long maxPages = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || maxPages < 0 || maxPages > INT_MAX)
        return kUsage;
    try {
        const std::string modulePath = ownFolder() + "/libvelq-pdf.so";
        void *module = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "%s\n", ::dlerror());
            return kNoModule;
        }
        const auto readPages = reinterpret_cast<VelqPdfReadPages>(::dlsym(module, VELQ_PDF_READ_PAGES));
        if (!readPages) {
            std::fprintf(stderr, "%s\n", ::dlerror());
            return kNoModule;
        }

        std::FILE *file = std::fopen(argv[1], "rb");
        if (!file) {
            std::fprintf(stderr, "%s\n", std::strerror(errno));
            return kUnreadableFile;
        }
        std::vector<char> data;
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            data.insert(data.end(), buffer, buffer + got);
        const bool failed = std::ferror(file);
        std::fclose(file);
        if (failed)
            return kUnreadableFile;

        const int outcome = readPages(data.data(), data.size(), int(maxPages), &writePage, nullptr);
        std::fflush(stdout);
        return outcome;
    } catch (const std::bad_alloc &) {
        std::fputs("out of memory\n", stderr);
        return VelqPdfOutOfMemory;
    }
}
