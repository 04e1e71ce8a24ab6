#pragma once
// Reading back what a test printed to a PDF file, with poppler's tools (pdftotext,
// pdffonts, pdftoppm from poppler-utils, which scripts/deps.sh installs): the pages
// with their text and words, the fonts, and a page as grey pixels.
//
// Coordinates are PDF points from the page's top-left corner, y downwards.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // the word's box (its font's height)
};

struct PdfPage {
    double width = 0, height = 0;
    std::string text; // the page's text as pdftotext gives it, lines ended by "\n"
    std::vector<PdfWord> words;
};

struct PdfDocument {
    std::string error; // why the file could not be read ("" when it was)
    std::vector<PdfPage> pages;
    std::vector<std::string> fonts; // the fonts' names as embedded ("ABCDEF+DejaVuSans-Bold")
};

PdfDocument ReadPdf(const std::string& path);

// Page `page` (from 1) drawn at `dpi` as 8-bit grey pixels, row after row (0 black,
// 255 white); empty when it cannot be drawn.
struct GrayImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
GrayImage RenderPdfPage(const std::string& path, int page, int dpi = 72);

} // namespace testsupport
