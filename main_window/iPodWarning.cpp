#include "main_window/iPodWarning.h"

#include <algorithm>

#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "resources/PictureResources.h"

namespace {

// Wrapped only when wider than the pane less the side room, centred on its own width;
// `y` is left to the caller.
iPodWarning::TextPlace Place(const rb::Graphics& g, const rb::String& text) {
    const double paneWidth = g.Width();
    iPodWarning::TextPlace p;
    p.width = static_cast<rb::Int32>(
        std::min(g.StringWidth(text), paneWidth - iPodWarning::kSideRoom) + 1);
    p.height = g.StringHeight(text, p.width);
    p.x = static_cast<rb::Int32>((paneWidth - p.width) / 2);
    return p;
}

// The fonts of the message and of the tips.
void MessageFont(rb::Graphics& g) {
    g.SetTextFont("System");
    g.SetTextSize(iPodWarning::kMessageSize);
    g.SetBold(true);
}

void TipFont(rb::Graphics& g) {
    g.SetTextFont("System");
    g.SetBold(false);
    g.SetTextSize(0);
}

} // namespace

iPodWarning::iPodWarning() {
    SetAccessibleRole(AccessibleRole::Pane);
    SetAccessibleCaption(kPlugMessage());
    // Read before the first paint places them.
    SetAccessibleTexts({{kPlugMessage()}, {kPlugTip()}, {kChooseFolderTip()}});
}

iPodWarning::~iPodWarning() = default;

iPodWarning::Layout iPodWarning::LayOut(rb::Graphics& g) {
    const double w = g.Width();
    const double h = g.Height();
    Layout layout;
    if (const rb::Ref<rb::Picture> picture = iPodDisk()) {
        layout.pictureX = static_cast<rb::Int32>((w - picture->Width()) / 2);
        layout.pictureY = static_cast<rb::Int32>((h - picture->Height()) * 0.25);
        layout.pictureBottom = layout.pictureY + picture->Height();
    }

    MessageFont(g);
    layout.message = Place(g, kPlugMessage());
    layout.message.y = static_cast<rb::Int32>(
        std::max((h - layout.message.height) * 0.5, double(layout.pictureBottom + kGap)));

    TipFont(g);
    layout.tip = Place(g, kPlugTip());
    layout.tip.y = layout.message.y + layout.message.height + kGap;
    layout.folderTip = Place(g, kChooseFolderTip());
    layout.folderTip.y = static_cast<rb::Int32>(std::max(
        (h - layout.folderTip.height) * 0.85, double(layout.tip.y + layout.tip.height + kGap)));
    return layout;
}

void iPodWarning::Event_Paint(rb::Graphics& g) {
    // White, as the editor beneath shows its text: disabled while the pane shows, it is
    // grey here, which would frame the player picture (a picture without a mask).
    g.SetForeColor(kBackground);
    g.FillRect(0, 0, g.Width(), g.Height());

    const Layout layout = LayOut(g);
    if (const rb::Ref<rb::Picture> picture = iPodDisk())
        g.DrawPicture(picture, layout.pictureX, layout.pictureY);
    g.SetForeColor(kTextColour);
    MessageFont(g);
    const rb::Int32 messageAscent = g.TextAscent();
    g.DrawString(kPlugMessage(), layout.message.x, layout.message.y, layout.message.width);
    TipFont(g);
    g.DrawString(kPlugTip(), layout.tip.x, layout.tip.y, layout.tip.width);
    g.DrawString(kChooseFolderTip(), layout.folderTip.x, layout.folderTip.y,
                 layout.folderTip.width);

    // Screen readers read the texts where they are drawn (a text's y is its baseline).
    const auto drawn = [](const rb::String& text, const TextPlace& p, rb::Int32 ascent) {
        return DrawnText{text, p.x, p.y - ascent, p.width, p.height};
    };
    SetAccessibleTexts({drawn(kPlugMessage(), layout.message, messageAscent),
                        drawn(kPlugTip(), layout.tip, g.TextAscent()),
                        drawn(kChooseFolderTip(), layout.folderTip, g.TextAscent())});
}
