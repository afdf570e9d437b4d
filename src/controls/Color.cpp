/*
 * Converts between the platform's 32-bit colours and Qt's, and builds the classic grey palette.
 * System colours pass through SystemRole, which turns an index into a palette group and role, and
 * are then read from the application palette at each call, so a changed palette shows at the next
 * conversion.
 */
#include "controls/Color.h"

#include <QGuiApplication>

namespace
{

// Which palette entry stands for each system colour index of the platform.
bool SystemRole(int index, QPalette::ColorGroup& group, QPalette::ColorRole& role)
{
    // Most entries belong to the active group; the inactive and disabled ones override this in
    // their case.
    group = QPalette::Active;
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
        role = QPalette::Button;
        return true;
    case 1:  // desktop
    case 12: // application workspace
    case 16: // button shadow
        role = QPalette::Dark;
        return true;
    case 2:  // active caption
    case 13: // highlight
        role = QPalette::Highlight;
        return true;
    case 3: // inactive caption
        group = QPalette::Inactive;
        role = QPalette::Highlight;
        return true;
    case 5: // window
        role = QPalette::Base;
        return true;
    case 6:  // window frame
    case 21: // dark 3-D shadow
        role = QPalette::Shadow;
        return true;
    case 7: // menu text
    case 8: // window text
        role = QPalette::WindowText;
        return true;
    case 9:  // caption text
    case 14: // highlight text
        role = QPalette::HighlightedText;
        return true;
    case 17: // grey text
        group = QPalette::Disabled;
        role = QPalette::Text;
        return true;
    case 18: // button text
        role = QPalette::ButtonText;
        return true;
    case 19: // inactive caption text
        group = QPalette::Inactive;
        role = QPalette::HighlightedText;
        return true;
    case 20: // button highlight
        role = QPalette::Light;
        return true;
    case 22: // 3-D light
        role = QPalette::Midlight;
        return true;
    case 23: // tooltip text
        role = QPalette::ToolTipText;
        return true;
    case 24: // tooltip background
        role = QPalette::ToolTipBase;
        return true;
    default:
        // The role is left unset here, so the caller must not use it after a false result.
        return false;
    }
}

} // namespace

TColor ColorToRGB(TColor c)
{
    if ((c & clSystemColor) == 0) return c;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    // Only the low byte is the index: clBtnFace, 0x8000000F, gives 15 and so the Button role.
    if (!SystemRole(int(c & 0xFF), group, role)) return clBlack;
    return QColorToColor(QGuiApplication::palette().color(group, role));
}

QColor ColorToQColor(TColor c)
{
    // System colours must be resolved first, or their index would be taken for a shade of red. A
    // plain clBlue, 0xFF0000, gives red 0, green 0, blue 255.
    const TColor rgb = ColorToRGB(c);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& c)
{
    // The colour may be held in another model, such as HSV, so it is converted before its parts
    // are read. Alpha is dropped and the top byte stays zero, so the result cannot be mistaken for
    // a system colour: 255, 255, 225 becomes 0xE1FFFF.
    const QColor rgb = c.toRgb();
    return TColor(rgb.red()) | (TColor(rgb.green()) << 8) | (TColor(rgb.blue()) << 16);
}

QPalette ClassicPalette()
{
    const QColor face(192, 192, 192);
    const QColor shadow(128, 128, 128);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // The arguments are, in order, window text, button, light, dark, mid, text, bright text, base
    // and window.
    QPalette p(black, face, white, shadow, QColor(160, 160, 160), black, white, white, face);
    p.setColor(QPalette::Shadow, black);
    p.setColor(QPalette::Midlight, QColor(223, 223, 223));
    p.setColor(QPalette::Highlight, QColor(0, 0, 128));
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, black);
    // These calls for a single group must follow the ones above, which set a role in all groups
    // and would overwrite them.
    p.setColor(QPalette::Inactive, QPalette::Highlight, shadow);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, face);
    p.setColor(QPalette::Disabled, QPalette::Text, shadow);
    p.setColor(QPalette::Disabled, QPalette::WindowText, shadow);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, shadow);
    return p;
}
