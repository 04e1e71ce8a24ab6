/*
 * Reads a PDF back through poppler's command-line tools, each run as a child process by RunTool,
 * which collects its standard output. ReadPdf runs pdftotext with word boxes, pdftotext as plain
 * text, and pdffonts. It builds pages from the boxes, splits the plain text at form feeds onto
 * those pages, and takes font names from the pdffonts table. RenderPdfPage parses the PGM that
 * pdftoppm writes for one page.
 */
#include "support/PdfPages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The children get this environment, so variables a test has changed reach the tools.
extern char** environ;

namespace testsupport {

namespace {

// Runs `argv` (found on PATH) and gives its standard output; false when it could not
// be started or did not exit with 0.
bool RunTool(const std::vector<std::string>& argv, std::string& out, std::string& error) {
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the child; the dup2 copy on descriptor 1 does not carry
    // the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, hence strerror(spawned)
    // below.
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        error = argv[0] + ": " + std::strerror(spawned) +
                " (poppler-utils, installed by scripts/deps.sh)";
        return false;
    }
    char buffer[65536];
    // All output is drained before waitpid, so a child writing more than the pipe holds is not
    // left blocked.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal also fails; out may still hold what it wrote.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = argv[0] + " could not read the file";
        return false;
    }
    return true;
}

// The value of attribute `name` in the tag starting at `tag`.
double Attribute(const std::string& text, std::size_t tag, const std::string& name) {
    // For name "width" the search is for a space, width, = and a quote (name.size() + 3
    // characters), and strtod reads the number after them; a missing attribute gives 0.
    const std::size_t at = text.find(" " + name + "=\"", tag);
    return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + name.size() + 3, nullptr);
}

std::string Unescape(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // &amp; comes last, so "&amp;lt;" ends as "&lt;" rather than "<"; searching again from at + 1
    // steps past the text just put in.
    for (const auto& [entity, plain] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), plain);
    return text;
}

// pdftotext -bbox: <page width=".." height=".."> with <word xMin=".." ...>text</word>.
std::vector<PdfPage> PagesOfBoxes(const std::string& html) {
    std::vector<PdfPage> pages;
    // A word goes to the last page seen, and words before any page are dropped.
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html.compare(at, 6, "<page ") == 0) {
            PdfPage page;
            page.width = Attribute(html, at, "width");
            page.height = Attribute(html, at, "height");
            pages.push_back(page);
        } else if (html.compare(at, 6, "<word ") == 0 && !pages.empty()) {
            PdfWord word;
            word.xMin = Attribute(html, at, "xMin");
            word.yMin = Attribute(html, at, "yMin");
            word.xMax = Attribute(html, at, "xMax");
            word.yMax = Attribute(html, at, "yMax");
            const std::size_t start = html.find('>', at) + 1;
            const std::size_t end = html.find("</word>", start);
            word.text = Unescape(html.substr(start, end - start));
            pages.back().words.push_back(word);
        }
    }
    return pages;
}

} // namespace

PdfDocument ReadPdf(const std::string& path) {
    PdfDocument doc;
    std::string boxes, text, fonts;
    // The first tool that fails stops the reading and leaves its message in doc.error, with no
    // pages.
    if (!RunTool({"pdftotext", "-enc", "UTF-8", "-bbox", path, "-"}, boxes, doc.error) ||
        !RunTool({"pdftotext", "-enc", "UTF-8", path, "-"}, text, doc.error) ||
        !RunTool({"pdffonts", path}, fonts, doc.error))
        return doc;
    doc.pages = PagesOfBoxes(boxes);
    // pdftotext ends each page with a form feed.
    std::size_t page = 0, start = 0;
    // Example: "one\ftwo\f" gives page 1 "one" and page 2 "two". Feeds beyond the page count from
    // the box output are ignored, and pages without a feed keep empty text.
    for (std::size_t feed = text.find('\f'); feed != std::string::npos && page < doc.pages.size();
         feed = text.find('\f', start)) {
        doc.pages[page++].text = text.substr(start, feed - start);
        start = feed + 1;
    }
    // A table after two heading lines; the name is the first column.
    std::size_t line = 0;
    for (std::size_t begin = 0; begin < fonts.size(); ++line) {
        std::size_t end = fonts.find('\n', begin);
        if (end == std::string::npos)
            end = fonts.size();
        if (line >= 2 && end > begin)
            doc.fonts.push_back(fonts.substr(begin, fonts.find(' ', begin) - begin));
        begin = end + 1;
    }
    return doc;
}

GrayImage RenderPdfPage(const std::string& path, int page, int dpi) {
    GrayImage image;
    std::string out, error;
    const std::string number = std::to_string(page);
    // -f and -l set to the same number render that page alone, and the image is read from standard
    // output.
    if (!RunTool({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", number, "-l", number, path},
                 out, error))
        return image;
    // A binary PGM: "P5", width, height, maximum (255), one whitespace, the pixels.
    std::size_t at = 0;
    auto field = [&]() {
        while (at < out.size() && std::isspace(static_cast<unsigned char>(out[at])))
            ++at;
        const std::size_t begin = at;
        while (at < out.size() && !std::isspace(static_cast<unsigned char>(out[at])))
            ++at;
        return out.substr(begin, at - begin);
    };
    if (field() != "P5")
        return image;
    const int width = std::atoi(field().c_str());
    const int height = std::atoi(field().c_str());
    if (field() != "255" || width <= 0 || height <= 0)
        return image;
    // Skips the single whitespace byte after 255, where the pixels start.
    ++at;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Example: a 100 by 50 image needs 5000 bytes after the header; shorter output gives an empty
    // image.
    if (out.size() - at < size)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(out.begin() + static_cast<std::ptrdiff_t>(at),
                        out.begin() + static_cast<std::ptrdiff_t>(at + size));
    return image;
}

} // namespace testsupport
