// The bake program: draws every picture of the artwork's table and writes their pixels
// as a C++ source of the resources library (BakedPictures.h declares the table).
//
//   resources_bake <output.cpp>
//
// The pixels are string literals, a few dozen bytes per line: a compiler reads them far
// faster than arrays of numbers. Pictures with the same pixels share one literal.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "artwork/PictureTable.h"
#include "rbframework/Application.h"
#include "rbframework/Picture.h"

namespace {

// Bytes of the pixels per line of the written source.
constexpr std::size_t kBytesPerLine = 48;

// `bytes` as adjacent string literals, one per line. Bytes other than plain printable
// characters are written as three-digit octal escapes, which a following digit cannot
// extend.
void WriteLiteral(std::ostream& out, const std::string& bytes) {
    static const char kOctal[] = "01234567";
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
        std::string line = "    \"";
        for (std::size_t i = at; i < bytes.size() && i < at + kBytesPerLine; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
                line += static_cast<char>(c);
            } else {
                line += '\\';
                line += kOctal[(c >> 6) & 7];
                line += kOctal[(c >> 3) & 7];
                line += kOctal[c & 7];
            }
        }
        line += "\"\n";
        out << line;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: resources_bake <output.cpp>\n";
        return 2;
    }
    const std::string target = argv[1];
    // Drawing needs no display: the pictures are the same offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    rb::InitializeFramework();

    const std::string temporary = target + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << "// Written by resources_bake (resources/bake/main.cpp) from the artwork routines.\n"
           "#include \"resources/BakedPictures.h\"\n\nnamespace {\n\n";
    std::map<std::string, std::string> literals; // pixels -> the literal holding them
    std::string table;
    for (const artwork::PictureEntry& entry : artwork::PictureTable()) {
        const rb::Ref<rb::Picture> picture = artwork::Render(entry);
        const std::string pixels = rb::PixelBytes(*picture).raw();
        auto [it, added] = literals.try_emplace(pixels, "kPixels" + std::to_string(entry.id));
        if (added) {
            out << "alignas(4) constexpr char " << it->second << "[] =\n";
            WriteLiteral(out, pixels);
            out << "    ;\n\n";
        }
        // The size is the literal's own (less its closing zero): the picture made over
        // it checks it against the width and height.
        table += "    {" + std::to_string(entry.id) + ", " + std::to_string(picture->Width()) +
                 ", " + std::to_string(picture->Height()) + ", " + it->second + ", sizeof " +
                 it->second + " - 1},\n";
    }
    out << "constexpr BakedPicture kBaked[] = {\n"
        << table << "};\n\n} // namespace\n\n"
        << "std::span<const BakedPicture> BakedPictures() { return kBaked; }\n";
    out.close();
    if (!out || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::cerr << "resources_bake: cannot write " << target << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
