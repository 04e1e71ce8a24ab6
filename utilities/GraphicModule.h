#pragma once
// Picture functions the windows share: fitting a picture into a box, the washed-out
// look of a disabled control, conversions through a picture or JPEG file, and text
// measuring. They keep no state.
#include <string_view>

#include "rbframework/Types.h"

namespace rb {
class Picture;
}

namespace GraphicModule {

// `picture` fitted into targetWidth × targetHeight pixels.
// - The picture itself when it already fits exactly in one dimension and within the
//   other (also when keepProportions is false).
// - Otherwise a new 32-bit picture of exactly the target size: with keepProportions,
//   the source scaled by the smaller of the two ratios (small pictures grow), else
//   stretched over the whole target; placed at the top left, or centred with
//   `centre`. Sizes and offsets drop their fractions. Its mask carries the source's
//   mask scaled the same way; the margins are transparent.
// Then `format` "PICT", "JPEG" or "GRPH" (letter case ignored) converts the result
// with GetPict, GetJpeg or GetGraphicPict; any other text leaves it.
// nullptr for a nil picture. A source of no width or height gives an empty
// (transparent) picture of the target size; a negative target size gives nullptr.
rb::Ref<rb::Picture> ScalePict(const rb::Ref<rb::Picture>& picture, rb::Int32 targetWidth,
                               rb::Int32 targetHeight, bool keepProportions, bool centre,
                               std::string_view format);

// A new 32-bit picture of the source's size: the source washed halfway towards white
// (a white veil of mask grey 125 over it) with the source's mask. The source is not
// changed. A nil picture raises rb::NilObjectException.
rb::Ref<rb::Picture> DimPicture(const rb::Ref<rb::Picture>& picture);

// The picture as read back from a temporary picture file (PNG) or JPEG file: a copy of
// it at the main screen's depth is written, read back and the file deleted. The result
// has no mask and cannot be drawn into. When no temporary file can be had, the copy
// itself; nullptr for a nil picture or a file that yields no picture.
rb::Ref<rb::Picture> GetPict(const rb::Ref<rb::Picture>& picture);
rb::Ref<rb::Picture> GetJpeg(const rb::Ref<rb::Picture>& picture);

// The picture itself when it can be drawn into, else a new 32-bit copy that can.
// nullptr for nil.
rb::Ref<rb::Picture> GetGraphicPict(const rb::Ref<rb::Picture>& picture);

// The width in whole pixels (fraction dropped) of `text` in `font` at `size` points.
rb::Int32 TextWidth(std::string_view text, std::string_view font, rb::Int32 size);

} // namespace GraphicModule
