#include "rbframework/Graphics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "GraphicsPrivate.h"
#include "PictureInternal.h"
#include "rbframework/Application.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Fonts.h"
#include "rbframework/Picture.h"
#include "rbframework/Text.h"

namespace rb {

struct Graphics::Impl {
    // Exactly one target: a picture's storage, or a painter during a paint.
    std::shared_ptr<detail::PictureAccess::Data> picture;
    QPainter* painter = nullptr;
    int width = 0;
    int height = 0;
    QColor background = Qt::white;

    Color fore;
    Int32 penWidth = 1;
    Int32 penHeight = 1;
    String font = "System";
    Int32 size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // A picture's while a OnePainter lives: the painter its calls share.
    std::unique_ptr<QPainter> held;

    // A printer's: the device and the painter begun on it, which `painter` points to.
    std::unique_ptr<QPagedPaintDevice> pages;
    std::unique_ptr<QPainter> pagePainter;

    ~Impl() {
        // Ending the painter ends the document: the file is finished, the job sent.
        if (pagePainter && pagePainter->isActive())
            pagePainter->end();
    }

    bool Live() const {
        return picture ? !picture->image.isNull() : painter != nullptr && painter->isActive();
    }

    // Runs `draw` with a painter on the target, in a clean state, smoothing off.
    template <class F> void Paint(F&& draw) {
        if (!Live())
            return;
        if (picture && held) {
            // Each call starts from the state the painter began with.
            held->save();
            draw(*held);
            held->restore();
            ++picture->generation;
        } else if (picture) {
            QPainter p(&picture->image);
            draw(p);
            p.end();
            ++picture->generation;
        } else {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter->setOpacity(1.0);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(Qt::NoPen);
            draw(*painter);
            painter->restore();
        }
    }

    QColor Fore() const { return detail::ToQColor(fore); }

    QFont Font() const { return detail::ResolveFont(font, size, bold, italic, underline); }

    QPaintDevice* Device() const {
        if (picture && !picture->image.isNull())
            return &picture->image;
        if (painter && painter->device())
            return painter->device();
        return nullptr;
    }

    QFontMetricsF Metrics() const { return Metrics(Font()); }
    QFontMetricsF Metrics(const QFont& resolved) const {
        if (QPaintDevice* device = Device())
            return QFontMetricsF(resolved, device);
        return QFontMetricsF(resolved);
    }
};

namespace detail {

struct GraphicsAccess {
    static Ref<Graphics> Make(std::unique_ptr<Graphics::Impl> impl) {
        return Ref<Graphics>(new Graphics(std::move(impl)));
    }
    static Graphics::Impl& ImplOf(Graphics& g) { return *g.impl_; }
};

Ref<Graphics> MakePictureGraphics(std::shared_ptr<Picture::Data> data) {
    auto impl = std::make_unique<Graphics::Impl>();
    impl->picture = std::move(data);
    impl->width = impl->picture->image.width();
    impl->height = impl->picture->image.height();
    return GraphicsAccess::Make(std::move(impl));
}

PainterGraphics::PainterGraphics(QPainter& painter, int width, int height, QColor background) {
    auto impl = std::make_unique<Graphics::Impl>();
    impl->painter = &painter;
    impl->width = width;
    impl->height = height;
    impl->background = background;
    graphics_ = GraphicsAccess::Make(std::move(impl));
}

PainterGraphics::~PainterGraphics() { GraphicsAccess::ImplOf(*graphics_).painter = nullptr; }

Ref<Graphics> MeasuringGraphics(int width, int height) {
    auto impl = std::make_unique<Graphics::Impl>();
    impl->width = width;
    impl->height = height;
    return GraphicsAccess::Make(std::move(impl));
}

Ref<Graphics> PrinterGraphics(std::unique_ptr<QPagedPaintDevice> pages) {
    if (!pages)
        return nullptr;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(pages.get()))
        return nullptr;
    auto impl = std::make_unique<Graphics::Impl>();
    impl->width = pages->width();
    impl->height = pages->height();
    impl->painter = painter.get();
    impl->pages = std::move(pages);
    impl->pagePainter = std::move(painter);
    return GraphicsAccess::Make(std::move(impl));
}

void PaintOn(Graphics& g, const std::function<void(QPainter&)>& draw) {
    GraphicsAccess::ImplOf(g).Paint(draw);
}

QPaintDevice* TextDevice(Graphics& g) { return GraphicsAccess::ImplOf(g).Device(); }

QColor ToQColor(Color c) { return QColor(c.Red, c.Green, c.Blue); }

Color FromQColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    return Color(static_cast<UInt8>(rgb.red()), static_cast<UInt8>(rgb.green()),
                 static_cast<UInt8>(rgb.blue()));
}

namespace {

QFont ResolveAfresh(std::string_view name, int points, bool bold, bool italic, bool underline) {
    const bool small = TextEquals(name, "SmallSystem");
    String family;
    if (name.empty() || small || TextEquals(name, "System"))
        family = SystemFontName();
    else
        family = InstalledFontFamily(name);
    int size = points;
    if (size <= 0)
        size = small ? std::max(SystemFontSize() - 2, 9) : SystemFontSize();
    QFont font(QString::fromStdString(family));
    font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// The one `Cache` of work done for fonts (it has Clear()), emptied whenever the
// installed fonts change. Needs the graphical application object.
template <class Cache> Cache& FontWork() {
    static Cache cache;
    static const QMetaObject::Connection changed =
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { cache.Clear(); });
    (void)changed;
    return cache;
}

// The fonts resolved so far. Resolving asks the font database for the installed
// families and the desktop's font each time; a resolved font handed out again also
// keeps the face Qt found for it, which a new copy would look up again. Valid while
// the desktop's font and the installed fonts stay what they were.
struct ResolvedFonts {
    struct Entry {
        String name;
        int points;
        bool bold, italic, underline;
        QFont font;
    };
    static constexpr std::size_t kMost = 64;
    QFont desktop;
    std::vector<Entry> entries;

    void Clear() { entries.clear(); }
};

} // namespace

QFont ResolveFont(std::string_view name, int points, bool bold, bool italic, bool underline) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ResolveAfresh(name, points, bold, italic, underline);
    ResolvedFonts& resolved = FontWork<ResolvedFonts>();
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (desktop != resolved.desktop || resolved.entries.size() >= ResolvedFonts::kMost) {
        resolved.entries.clear();
        resolved.desktop = desktop;
    }
    for (const ResolvedFonts::Entry& e : resolved.entries)
        if (e.points == points && e.bold == bold && e.italic == italic &&
            e.underline == underline && e.name == name)
            return e.font;
    QFont font = ResolveAfresh(name, points, bold, italic, underline);
    resolved.entries.push_back({String(name), points, bold, italic, underline, font});
    return font;
}

} // namespace detail

// Qt's fonts need the graphical application object. A program that draws text before
// making its application object gets the framework's own; with a non-graphical one
// (a tool that never shows windows) text measures 0 and draws nothing.
bool detail::HaveFonts() {
    if (!QCoreApplication::instance())
        InitializeFramework();
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

namespace {

using detail::HaveFonts;

// The height of a line of text in whole pixels.
Int32 LineHeight(const QFontMetricsF& fm) {
    return static_cast<Int32>(std::ceil(fm.lineSpacing()));
}

// A line of text as DrawString lays it out, in UTF-16 for Qt.
std::vector<QString> Paragraphs(std::string_view text) {
    std::vector<QString> out;
    QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(QChar('\r'), QChar('\n'));
    for (const QString& line : all.split(QChar('\n')))
        out.push_back(line);
    return out;
}

// Breaks one paragraph into lines no wider than `width`: at the last word boundary
// that fits, else (one word wider than the line) at the last character that fits.
// Spaces at a break stay at the end of the line they follow.
std::vector<QString> Wrap(const QString& paragraph, double width, const QFontMetricsF& fm) {
    std::vector<QString> lines;
    QString rest = paragraph;
    while (!rest.isEmpty()) {
        if (fm.horizontalAdvance(rest) <= width) {
            lines.push_back(rest);
            break;
        }
        // The longest prefix that fits.
        qsizetype fit = 0;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, rest);
        for (qsizetype next = graphemes.toNextBoundary(); next > 0;
             next = graphemes.toNextBoundary()) {
            if (fm.horizontalAdvance(rest.left(next)) > width)
                break;
            fit = next;
        }
        qsizetype cut = fit;
        if (fit < rest.size() && rest.at(fit).isSpace()) {
            // The cut falls on spaces: they go with the line they end.
            while (cut < rest.size() && rest.at(cut).isSpace())
                ++cut;
        } else {
            qsizetype wordStart = fit;
            while (wordStart > 0 && !rest.at(wordStart - 1).isSpace())
                --wordStart;
            if (wordStart > 0)
                cut = wordStart;
        }
        if (cut == 0) {
            // Not even one character fits: it goes on a line of its own.
            graphemes.toStart();
            cut = std::max<qsizetype>(graphemes.toNextBoundary(), 1);
        }
        lines.push_back(rest.left(cut));
        rest = rest.mid(cut);
    }
    if (lines.empty())
        lines.push_back(QString());
    return lines;
}

std::vector<QString> Layout(std::string_view text, double wrapWidth, bool condense,
                            const QFontMetricsF& fm) {
    std::vector<QString> lines;
    for (const QString& paragraph : Paragraphs(text)) {
        if (wrapWidth > 0 && condense) {
            lines.push_back(fm.horizontalAdvance(paragraph) > wrapWidth
                                ? fm.elidedText(paragraph, Qt::ElideRight, wrapWidth)
                                : paragraph);
        } else if (wrapWidth > 0) {
            for (QString& line : Wrap(paragraph, wrapWidth, fm))
                lines.push_back(std::move(line));
        } else {
            lines.push_back(paragraph);
        }
    }
    return lines;
}

// A line of printable ASCII is shaped from the advances of its characters, which
// kerning shifts by a small part of an em (ligatures only narrow it). Where their
// sum with a quarter of the line's height a character to spare fits, the text fits,
// and it is drawn as it stands without measuring it, which costs about as much as
// drawing it. Letter and word spacing and capitals, which the advances of single
// characters leave out, are always measured.
constexpr int kFirstPlain = 0x20;
constexpr int kLastPlain = 0x7e;

struct PlainAdvances {
    QFont font;
    int dpiX = 0, dpiY = 0;
    std::array<double, kLastPlain - kFirstPlain + 1> advance;
};

struct UnmeasuredStrings {
    bool allowed = true;
    Int64 drawn = 0;
    std::vector<PlainAdvances> fonts; // the most recent last
    static constexpr std::size_t kMostFonts = 8;

    void Clear() { fonts.clear(); }
};

bool SurelyFits(std::string_view text, double width, const QFont& font, const QFontMetricsF& fm,
                const QPaintDevice* device) {
    UnmeasuredStrings& strings = detail::FontWork<UnmeasuredStrings>();
    if (!strings.allowed || width <= 0 || font.letterSpacing() != 0 || font.wordSpacing() != 0 ||
        font.capitalization() != QFont::MixedCase)
        return false;
    for (const char c : text)
        if (c < kFirstPlain || c > kLastPlain)
            return false;
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    auto known = std::find_if(strings.fonts.begin(), strings.fonts.end(), [&](const auto& f) {
        return f.dpiX == dpiX && f.dpiY == dpiY && f.font == font;
    });
    if (known == strings.fonts.end()) {
        if (strings.fonts.size() >= UnmeasuredStrings::kMostFonts)
            strings.fonts.erase(strings.fonts.begin());
        PlainAdvances advances{font, dpiX, dpiY, {}};
        advances.advance.fill(-1);
        strings.fonts.push_back(std::move(advances));
        known = strings.fonts.end() - 1;
    }
    const double spare = fm.height() / 4;
    double sum = 0;
    for (const char c : text) {
        double& advance = known->advance[static_cast<std::size_t>(c - kFirstPlain)];
        if (advance < 0)
            advance = fm.horizontalAdvance(QChar(c));
        sum += advance + spare;
        if (sum > width)
            return false;
    }
    return true;
}

// The points of a DrawPolygon/FillPolygon argument; an odd last value is ignored.
QPolygonF Polygon(const std::vector<Int32>& points) {
    QPolygonF polygon;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        polygon << QPointF(points[i], points[i + 1]);
    return polygon;
}

// An outline `pw` wide at the sides and `ph` high at top and bottom, inside `outer`.
QPainterPath Frame(const QPainterPath& outer, const QPainterPath& inner) {
    QPainterPath frame = outer;
    frame.addPath(inner);
    frame.setFillRule(Qt::OddEvenFill);
    return frame;
}

// Opaque pixels drawn one for one: what a painter leaves, without one. `from` of
// `image` goes to `at` of `into`, both 32-bit; what falls outside `into` is left out.
void CopyPixels(const QImage& image, QRect from, QImage& into, QPoint at) {
    const QRect onto = QRect(at, from.size()).intersected(into.rect());
    if (onto.isEmpty())
        return;
    from = QRect(from.topLeft() + (onto.topLeft() - at), onto.size());
    const auto bytes = static_cast<std::size_t>(onto.width()) * 4;
    for (int row = 0; row < onto.height(); ++row)
        std::memcpy(into.scanLine(onto.y() + row) + static_cast<std::size_t>(onto.x()) * 4,
                    image.constScanLine(from.y() + row) + static_cast<std::size_t>(from.x()) * 4,
                    bytes);
}

} // namespace

OnePainter::OnePainter(Graphics& g) : g_(g) {
    Graphics::Impl& impl = *g_.impl_;
    if (!impl.picture || impl.held || !impl.Live())
        return;
    impl.held = std::make_unique<QPainter>();
    began_ = impl.held->begin(&impl.picture->image);
    if (!began_)
        impl.held.reset();
}

OnePainter::~OnePainter() {
    if (!began_)
        return;
    Graphics::Impl& impl = *g_.impl_;
    impl.held->end();
    impl.held.reset();
    // An image keeps the paint engine its first painter made (several pages of
    // memory) for as long as its pixels live; pixels of their own, without it, let
    // the next picture's engine take that memory again.
    QImage& image = impl.picture->image;
    image = image.copy();
}

Graphics::Graphics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Graphics::~Graphics() = default;

Int32 Graphics::Width() const { return impl_->width; }
Int32 Graphics::Height() const { return impl_->height; }

void Graphics::NextPage() {
    if (impl_->pages && impl_->Live())
        impl_->pages->newPage();
}

Color Graphics::ForeColor() const { return impl_->fore; }
void Graphics::SetForeColor(Color color) { impl_->fore = color; }
Int32 Graphics::PenWidth() const { return impl_->penWidth; }
void Graphics::SetPenWidth(Int32 width) { impl_->penWidth = std::max<Int32>(width, 0); }
Int32 Graphics::PenHeight() const { return impl_->penHeight; }
void Graphics::SetPenHeight(Int32 height) { impl_->penHeight = std::max<Int32>(height, 0); }

void Graphics::DrawLine(Int32 x1, Int32 y1, Int32 x2, Int32 y2) {
    const Int32 pw = impl_->penWidth;
    const Int32 ph = impl_->penHeight;
    if (pw <= 0 || ph <= 0)
        return;
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        if (y1 == y2) {
            p.fillRect(QRect(std::min(x1, x2), y1, std::abs(x2 - x1) + pw, ph), color);
            return;
        }
        if (x1 == x2) {
            p.fillRect(QRect(x1, std::min(y1, y2), pw, std::abs(y2 - y1) + ph), color);
            return;
        }
        // The pen rectangle stamped at every point of the line (Bresenham).
        Int32 x = x1, y = y1;
        const Int32 dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const Int32 dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        Int32 err = dx + dy;
        for (;;) {
            p.fillRect(QRect(x, y, pw, ph), color);
            if (x == x2 && y == y2)
                break;
            const Int32 e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    });
}

void Graphics::DrawRect(Int32 x, Int32 y, Int32 width, Int32 height) {
    if (width <= 0 || height <= 0 || impl_->penWidth <= 0 || impl_->penHeight <= 0)
        return;
    const Int32 pw = std::min(impl_->penWidth, width);
    const Int32 ph = std::min(impl_->penHeight, height);
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        p.fillRect(QRect(x, y, width, ph), color);
        p.fillRect(QRect(x, y + height - ph, width, ph), color);
        p.fillRect(QRect(x, y, pw, height), color);
        p.fillRect(QRect(x + width - pw, y, pw, height), color);
    });
}

void Graphics::FillRect(Int32 x, Int32 y, Int32 width, Int32 height) {
    if (width <= 0 || height <= 0)
        return;
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) { p.fillRect(QRect(x, y, width, height), color); });
}

namespace {

QPainterPath RoundRectPath(double x, double y, double w, double h, double ow, double oh) {
    QPainterPath path;
    if (w > 0 && h > 0)
        path.addRoundedRect(QRectF(x, y, w, h), std::min(ow, w) / 2.0, std::min(oh, h) / 2.0);
    return path;
}

QPainterPath OvalPath(double x, double y, double w, double h) {
    QPainterPath path;
    if (w > 0 && h > 0)
        path.addEllipse(QRectF(x, y, w, h));
    return path;
}

} // namespace

void Graphics::DrawRoundRect(Int32 x, Int32 y, Int32 width, Int32 height, Int32 ovalWidth,
                             Int32 ovalHeight) {
    if (width <= 0 || height <= 0)
        return;
    const double pw = impl_->penWidth, ph = impl_->penHeight;
    const QPainterPath frame = Frame(RoundRectPath(x, y, width, height, ovalWidth, ovalHeight),
                                     RoundRectPath(x + pw, y + ph, width - 2 * pw, height - 2 * ph,
                                                   ovalWidth - 2 * pw, ovalHeight - 2 * ph));
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(frame, color);
    });
}

void Graphics::FillRoundRect(Int32 x, Int32 y, Int32 width, Int32 height, Int32 ovalWidth,
                             Int32 ovalHeight) {
    const QPainterPath path = RoundRectPath(x, y, width, height, ovalWidth, ovalHeight);
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(path, color);
    });
}

void Graphics::DrawOval(Int32 x, Int32 y, Int32 width, Int32 height) {
    if (width <= 0 || height <= 0)
        return;
    const double pw = impl_->penWidth, ph = impl_->penHeight;
    const QPainterPath frame = Frame(OvalPath(x, y, width, height),
                                     OvalPath(x + pw, y + ph, width - 2 * pw, height - 2 * ph));
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(frame, color);
    });
}

void Graphics::FillOval(Int32 x, Int32 y, Int32 width, Int32 height) {
    const QPainterPath path = OvalPath(x, y, width, height);
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(path, color);
    });
}

void Graphics::FillOvals(const std::vector<Int32>& corners, Int32 width, Int32 height) {
    if (width <= 0 || height <= 0 || corners.size() < 2)
        return;
    if (!impl_->picture) {
        // A window's painter may scale (a screen of several device pixels a pixel),
        // where one oval's pixels do not stand for another's.
        for (std::size_t i = 0; i + 1 < corners.size(); i += 2)
            FillOval(corners[i], corners[i + 1], width, height);
        return;
    }
    // With its corner on whole pixels every oval covers its pixels by the same
    // amounts, so the oval is rasterized once, in the colour over transparency, and
    // that image blended at each corner: an image blends its premultiplied pixels as
    // a smoothed fill blends the colour scaled by the coverage, to the same values.
    QImage oval(width, height, QImage::Format_ARGB32_Premultiplied);
    oval.fill(Qt::transparent);
    {
        QPainter p(&oval);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(OvalPath(0, 0, width, height), impl_->Fore());
    }
    impl_->Paint([&](QPainter& p) {
        for (std::size_t i = 0; i + 1 < corners.size(); i += 2)
            p.drawImage(QPoint(corners[i], corners[i + 1]), oval);
    });
}

void Graphics::DrawPolygon(const std::vector<Int32>& points) {
    const QPolygonF polygon = Polygon(points);
    if (polygon.size() < 2 || impl_->penWidth <= 0)
        return;
    QPen pen(impl_->Fore(), std::max(impl_->penWidth, impl_->penHeight));
    pen.setJoinStyle(Qt::MiterJoin);
    impl_->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(pen);
        // The pen hangs right of and below the path, as the framework's does.
        const double half = pen.widthF() / 2.0;
        p.drawPolygon(polygon.translated(half, half));
    });
}

void Graphics::FillPolygon(const std::vector<Int32>& points) {
    const QPolygonF polygon = Polygon(points);
    if (polygon.size() < 3)
        return;
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(color);
        p.drawPolygon(polygon);
    });
}

void Graphics::ClearRect(Int32 x, Int32 y, Int32 width, Int32 height) {
    if (width <= 0 || height <= 0)
        return;
    const QColor background = impl_->background;
    impl_->Paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(x, y, width, height), background);
    });
}

Color Graphics::Pixel(Int32 x, Int32 y) const {
    if (x < 0 || y < 0 || x >= impl_->width || y >= impl_->height)
        return Color();
    if (impl_->picture && !impl_->picture->image.isNull())
        return detail::FromQColor(QColor(impl_->picture->image.pixel(x, y)));
    return Color();
}

void Graphics::SetPixel(Int32 x, Int32 y, Color color) {
    if (x < 0 || y < 0 || x >= impl_->width || y >= impl_->height)
        return;
    if (impl_->picture && !impl_->picture->image.isNull()) {
        impl_->picture->image.setPixel(x, y, qRgb(color.Red, color.Green, color.Blue));
        ++impl_->picture->generation;
        return;
    }
    impl_->Paint([&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), detail::ToQColor(color)); });
}

void Graphics::DrawPicture(const Ref<Picture>& picture, Int32 x, Int32 y) {
    if (!picture)
        throw NilObjectException("DrawPicture was given a nil picture.");
    DrawPicture(picture, x, y, picture->Width(), picture->Height());
}

void Graphics::DrawPicture(const Ref<Picture>& picture, Int32 x, Int32 y, Int32 destWidth,
                           Int32 destHeight, Int32 srcX, Int32 srcY, Int32 srcWidth,
                           Int32 srcHeight) {
    if (!picture)
        throw NilObjectException("DrawPicture was given a nil picture.");
    if (srcWidth < 0)
        srcWidth = picture->Width();
    if (srcHeight < 0)
        srcHeight = picture->Height();
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    const std::shared_ptr<Picture::Data>& pixels = detail::PictureAccess::DataOf(*picture);
    // A picture without a mask is opaque: its own pixels are what it draws, without a
    // composition. The composition is a copy taken before painting, which a picture
    // drawn into itself needs.
    const bool opaque = !detail::PictureAccess::MaskIfAny(*picture) &&
                        pixels->image.format() == QImage::Format_RGB32 && pixels != impl_->picture;
    const QImage image = opaque ? pixels->image : detail::ComposedImage(*picture);
    if (image.isNull())
        return;
    // The part of the source rectangle that lies on the picture, and the part of the
    // destination it maps to.
    const QRect source(srcX, srcY, srcWidth, srcHeight);
    const QRect clipped = source.intersected(image.rect());
    if (clipped.isEmpty())
        return;
    const bool unscaled = destWidth == srcWidth && destHeight == srcHeight;
    const QPoint at(x + clipped.x() - srcX, y + clipped.y() - srcY);
    if (opaque && unscaled && impl_->picture && !impl_->held &&
        impl_->picture->image.format() == QImage::Format_RGB32) {
        CopyPixels(image, clipped, impl_->picture->image, at);
        ++impl_->picture->generation;
        return;
    }
    const double fx = static_cast<double>(destWidth) / srcWidth;
    const double fy = static_cast<double>(destHeight) / srcHeight;
    const QRectF target(x + (clipped.x() - srcX) * fx, y + (clipped.y() - srcY) * fy,
                        clipped.width() * fx, clipped.height() * fy);
    impl_->Paint([&](QPainter& p) {
        if (unscaled)
            p.drawImage(at, image, clipped);
        else
            p.drawImage(target, image, QRectF(clipped));
    });
}

String Graphics::TextFont() const { return impl_->font; }
void Graphics::SetTextFont(std::string_view font) { impl_->font = String(font); }
Int32 Graphics::TextSize() const { return impl_->size; }
void Graphics::SetTextSize(Int32 points) { impl_->size = std::max<Int32>(points, 0); }
bool Graphics::Bold() const { return impl_->bold; }
void Graphics::SetBold(bool bold) { impl_->bold = bold; }
bool Graphics::Italic() const { return impl_->italic; }
void Graphics::SetItalic(bool italic) { impl_->italic = italic; }
bool Graphics::Underline() const { return impl_->underline; }
void Graphics::SetUnderline(bool underline) { impl_->underline = underline; }

void Graphics::DrawString(std::string_view text, double x, double y, double wrapWidth,
                          bool condense) {
    if (text.empty() || !HaveFonts())
        return;
    const QFont font = impl_->Font();
    const QFontMetricsF fm = impl_->Metrics(font);
    std::vector<QString> lines;
    if (SurelyFits(text, wrapWidth, font, fm, impl_->Device())) {
        lines.push_back(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        ++detail::FontWork<UnmeasuredStrings>().drawn;
    } else {
        lines = Layout(text, wrapWidth, condense, fm);
    }
    const double lineHeight = LineHeight(fm);
    const QColor color = impl_->Fore();
    impl_->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        p.setPen(color);
        double baseline = y;
        for (const QString& line : lines) {
            if (!line.isEmpty())
                p.drawText(QPointF(x, baseline), line);
            baseline += lineHeight;
        }
    });
}

double Graphics::StringWidth(std::string_view text) const {
    if (!HaveFonts())
        return 0;
    const QFontMetricsF fm = impl_->Metrics();
    double widest = 0;
    for (const QString& line : Paragraphs(text))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

Int32 Graphics::StringHeight(std::string_view text, double wrapWidth) const {
    if (text.empty() || !HaveFonts())
        return 0;
    const QFontMetricsF fm = impl_->Metrics();
    return static_cast<Int32>(Layout(text, wrapWidth, false, fm).size()) * LineHeight(fm);
}

Int32 Graphics::TextAscent() const {
    return HaveFonts() ? static_cast<Int32>(std::ceil(impl_->Metrics().ascent())) : 0;
}

Int32 Graphics::TextHeight() const { return HaveFonts() ? LineHeight(impl_->Metrics()) : 0; }

void testhooks::SetUnmeasuredStrings(bool allowed) {
    detail::FontWork<UnmeasuredStrings>().allowed = allowed;
}

Int64 testhooks::UnmeasuredStringsDrawn() { return detail::FontWork<UnmeasuredStrings>().drawn; }

} // namespace rb
