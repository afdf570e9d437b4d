/*
 * Lays out a fixed-size about box whose texts are set after construction. Setting the notice or
 * the description recomputes the positions below the notice, while the memory and resource setters
 * lay out their own caption and figure line. A double-click on the icon is caught by an event
 * filter and passed on as the InfoClick signal.
 */
#include "app/About.h"

#include "controls/Fonts.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace
{

// The parent owns the label. No size is set here, so the callers or the setters have to size it
// once the text is known.
QLabel* label(QWidget* parent, int x, int y, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    return l;
}

// Left edge of the text column; with the text width of 264 it gives the right edge, 68 + 264 =
// 332.
constexpr int kLeft = 68;
// The right end of the rule above the two lines, the right edge of the box's text.
constexpr int kRightEdge = 332;
constexpr int kGap = 4;
// The macro marks the captions for translation without translating them; tr() looks them up when a
// figure is set, in the context named here, which must match the class.
const char* const kMemoryCaption =
    QT_TRANSLATE_NOOP("TEPAboutDialog", "Physical memory available to Windows:");
const char* const kResourcesCaption = QT_TRANSLATE_NOOP("TEPAboutDialog", "System resources:");

} // namespace

TEPAboutDialog::TEPAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(tr("About WAVEDECK"));
    // This replaces the whole set of window flags, so the dialog and title bar flags are listed
    // again beside the stay-on-top one.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(342, 221);
    QFont f(SansSerifFamily());
    f.setPixelSize(11);
    setFont(f);

    m_icon = new QLabel(this);
    m_icon->setGeometry(12, 12, 32, 32);
    m_icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    // QLabel has no double-click signal, so the dialog watches the icon's events itself.
    m_icon->installEventFilter(this);

    m_product = label(this, 68, 12);
    QFont pf = f;
    pf.setPixelSize(13);
    pf.setBold(true);
    m_product->setFont(pf);
    m_notice = label(this, 68, 32);
    // A radio's line can be long (its node, its sound's way): wrapped above the description.
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description = label(this, 68, 72);
    m_description->setWordWrap(true);
    m_description->resize(264, 53);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_serial = label(this, 68, 112);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(68, 132, 264, 2);

    m_memoryCaption = label(this, kLeft, 138);
    m_memoryCaption->setObjectName(QStringLiteral("lblMemoryCaption"));
    m_memory = label(this, 0, 138);
    m_memory->setObjectName(QStringLiteral("lblMemory"));
    m_resourcesCaption = label(this, kLeft, 156);
    m_resourcesCaption->setObjectName(QStringLiteral("lblResourcesCaption"));
    m_resources = label(this, 0, 156);
    m_resources->setObjectName(QStringLiteral("lblResources"));
    // The captions were created empty; these two calls fill in and place both lines, and need all
    // four labels to exist.
    setMemoryKB(0);
    setFreeResources(100);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(256, 188, 75, 23);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TEPAboutDialog::setProduct(const QString& text)
{
    m_product->setText(text);
    m_product->adjustSize();
}
void TEPAboutDialog::setNotice(const QString& text)
{
    m_notice->setText(text);
    // A wrapped label's height depends on its width, so it is computed for the fixed 264 pixels
    // before the lines below are placed.
    m_notice->resize(264, m_notice->heightForWidth(264));
    placeBelowNotice();
}
// The lines below move down when needed but never above their usual places, 72 and 112. A notice
// 52 high ends at 83, so the description goes to 86; if that needs 26 pixels, the serial goes to
// 86 + 26 + 2 = 114. With a notice 26 high, both stay at 72 and 112.
void TEPAboutDialog::placeBelowNotice()
{
    const int description = std::max(72, m_notice->geometry().bottom() + 3);
    m_description->move(68, description);
    const int lines = m_description->heightForWidth(m_description->width());
    m_serial->move(68, std::max(112, description + lines + 2));
}
void TEPAboutDialog::setDescription(const QString& text)
{
    m_description->setText(text);
    placeBelowNotice();
}
void TEPAboutDialog::setSerial(const QString& text)
{
    m_serial->setText(text);
    m_serial->adjustSize();
}
void TEPAboutDialog::setMemoryKB(quint64 kb)
{
    m_memory->setText(MemoryKBText(kb));
    layOutFigureLine(m_memoryCaption, tr(kMemoryCaption), m_memory, 272);
}
void TEPAboutDialog::setFreeResources(int percent)
{
    // arg() replaces "%1" and leaves the second percent sign, so 100 reads "100% Free".
    m_resources->setText(tr("%1% Free").arg(percent));
    layOutFigureLine(m_resourcesCaption, tr(kResourcesCaption), m_resources, 276);
}

void TEPAboutDialog::layOutFigureLine(QLabel* caption, const QString& captionText, QLabel* figure,
                                      int right)
{
    // The figure is what the line is for: it stays whole. When it would meet its caption it
    // moves right, up to the end of the rule above it, and only a figure too wide
    // even for that makes the caption give way, elided, its whole text in the tool tip.
    const QFontMetrics fm(caption->font());
    // The width is read below, so the figure must first be fitted to its new text.
    figure->adjustSize();
    // With a caption 180 wide and right at 272, a figure 60 wide wants 68 + 180 + 4 + 60 = 312 and
    // ends there, the caption whole. A figure 90 wide wants 342, is held at 332 and starts at 242,
    // which leaves the caption 170 pixels, so it is elided.
    const int wanted = kLeft + fm.horizontalAdvance(captionText) + kGap + figure->width();
    const int figureRight = std::min(std::max(right, wanted), kRightEdge);
    figure->move(figureRight - figure->width(), figure->y());

    const QString shown =
        fm.elidedText(captionText, Qt::ElideRight, std::max(0, figure->x() - kGap - kLeft));
    caption->setText(shown);
    // An empty tool tip removes the one left from an earlier, wider figure.
    caption->setToolTip(shown == captionText ? QString() : captionText);
    caption->resize(fm.horizontalAdvance(shown), caption->sizeHint().height());
}

QString TEPAboutDialog::Product() const
{
    return m_product->text();
}
QString TEPAboutDialog::Notice() const
{
    return m_notice->text();
}
QString TEPAboutDialog::Description() const
{
    return m_description->text();
}
QString TEPAboutDialog::Serial() const
{
    return m_serial->text();
}
QString TEPAboutDialog::MemoryText() const
{
    return m_memory->text();
}
QString TEPAboutDialog::ResourcesText() const
{
    return m_resources->text();
}

// Commas go in from the right, so the positions still to come do not shift: 1048576 becomes
// "1048,576", then "1,048,576". With three digits or fewer the loop does not run.
QString TEPAboutDialog::MemoryKBText(quint64 kb)
{
    QString digits = QString::number(kb);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits + tr(" KB");
}

bool TEPAboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_icon && event->type() == QEvent::MouseButtonDblClick) {
        emit InfoClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
