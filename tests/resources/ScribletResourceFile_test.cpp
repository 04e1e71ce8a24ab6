// The pictures of the application's resource file, pixel for pixel: each picture's
// pixels (and its mask's, drawn by the same routine) hashed and compared with the
// hash of the pixels the artwork has always given, so a change in how the artwork is
// drawn cannot change what users see; and the pixels baked into the program when it
// was built compared with what the artwork routines draw here and now.
#include <cstdint>
#include <map>

#include <gtest/gtest.h>

#include "artwork/PictureTable.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Resources.h"
#include "resources/ScribletResourceFile.h"
#include "support/RunLoopPump.h"

namespace {

// FNV-1a over the picture's red, green and blue, row by row.
std::uint64_t PixelHash(rb::Picture& picture) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&](rb::UInt8 byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    const rb::Ref<rb::Graphics> g = picture.Graphics();
    for (rb::Int32 y = 0; y < picture.Height(); ++y)
        for (rb::Int32 x = 0; x < picture.Width(); ++x) {
            const rb::Color c = g->Pixel(x, y);
            add(c.Red);
            add(c.Green);
            add(c.Blue);
        }
    return hash;
}

// Every picture resource by id: the hash of its pixels.
const std::map<rb::Int32, std::uint64_t> kExpected = {
    {170, 0xe71914eda37ff197ull}, {171, 0x828a6ca825e5fa5full}, {175, 0x6376f16e443e6ba6ull},
    {177, 0x9b8423c4c7bf144full}, {178, 0x0ecc69f26fe9f164ull}, {179, 0xe3f9fa02937731b8ull},
    {182, 0x4d9eec8e8a288150ull}, {183, 0x10dafed944dd50b5ull}, {184, 0xfc73883b4fb99bc5ull},
    {185, 0x7029a6285506de84ull}, {186, 0x81745e87c2d507e3ull}, {187, 0x1494e51b9dad6382ull},
    {188, 0xd9ac4386653c9309ull}, {189, 0x86f3e432b7381228ull}, {190, 0xb6ed82f716a1ad35ull},
    {191, 0x3ee80bb0bd791724ull}, {193, 0x5a856d0b8aa567aeull}, {194, 0x97582936d4ba6292ull},
    {195, 0xc29760d64c6b0020ull}, {196, 0x87727dc12f61ab70ull}, {197, 0x81745e87c2d507e3ull},
    {200, 0xd8b42b89053989daull}, {201, 0xdaacee975cec4421ull}, {202, 0x2e5473bcadfe9ef0ull},
    {207, 0xbd66b03271e02457ull}, {208, 0x9552bc0b454fc083ull}, {209, 0xc98a178cc3c10649ull},
    {210, 0x0c20aaf1f5cee439ull}, {211, 0xd747c07d7d33c8b8ull}, {212, 0x6b155a105ed5c758ull},
    {213, 0x0091ff7d5ddff04aull}, {214, 0xdc8bd763cbd16bfeull}, {215, 0xf904cc07bd0e7951ull},
    {216, 0x6ef3a8ff841e4e09ull}, {217, 0x1aff1e21f9d76441ull}, {218, 0x127cc8ce9e2557e3ull},
    {219, 0x15cb7c925eb2569bull}, {220, 0x4db6812f7ad2c052ull}, {221, 0xcdb1c6a9e8dbdfb8ull},
    {222, 0x5f524df1b58d38ccull}, {223, 0xcfa2f8a4a8c299c7ull}, {224, 0x23f1ddfe3c8dabf9ull},
    {225, 0x72a4d3fcf89e2030ull}, {226, 0x5033ba6d726980f7ull}, {227, 0x2f40288a9da271baull},
    {228, 0x69a18b671e3dfd16ull}, {229, 0xf0ac6d1912f28cd3ull}, {231, 0x5aa321621846c941ull},
    {232, 0x27c5573102e96753ull}, {233, 0x6ebc6514e925fb26ull}, {234, 0xe5cba8988787ea6aull},
    {237, 0xed3ad5425e10eb2full}, {238, 0x4baf7f34acb65ed8ull}, {243, 0x30ebf48c9a924cd9ull},
    {244, 0xd29afd866f9c4a87ull},
};

using ScribletResourceFileTest = testsupport::RunLoopTest;

TEST_F(ScribletResourceFileTest, EveryPictureHasThePixelsItAlwaysHad) {
    const rb::Ref<rb::ResourceFork> file = MakeScribletResourceFile();
    std::map<rb::Int32, std::uint64_t> drawn;
    for (rb::Int32 id = 0; id < 1000; ++id)
        if (file->HasPicture(id)) {
            const rb::Ref<rb::Picture> picture = file->GetPicture(id);
            ASSERT_TRUE(picture) << id;
            drawn[id] = PixelHash(*picture);
        }
    EXPECT_EQ(drawn, kExpected);
}

TEST_F(ScribletResourceFileTest, EveryPictureHoldsThePixelsItsArtworkDrawsNow) {
    const rb::Ref<rb::ResourceFork> file = MakeScribletResourceFile();
    for (const artwork::PictureEntry& entry : artwork::PictureTable()) {
        const rb::Ref<rb::Picture> drawn = artwork::Render(entry);
        const rb::Ref<rb::Picture> held = file->GetPicture(entry.id);
        ASSERT_TRUE(held) << entry.id;
        EXPECT_EQ(held->Width(), drawn->Width()) << entry.id;
        EXPECT_EQ(held->Height(), drawn->Height()) << entry.id;
        EXPECT_TRUE(rb::PixelBytes(*held) == rb::PixelBytes(*drawn)) << entry.id;
    }
    EXPECT_EQ(artwork::PictureTable().size(), kExpected.size());
}

} // namespace
