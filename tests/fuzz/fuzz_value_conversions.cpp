// The conversions applied to stored texts: to an integer (ports, positions), a boolean, a
// frequency and a colour. Each either converts or raises its own error, and agrees with its
// sibling conversions.
#include "FuzzSupport.h"

#include "controls/Color.h"
#include "platform/core/Exception.h"
#include "platform/core/SysUtils.h"
#include "platform/settings/TValue.h"
#include "tuner/Frequency.h"

#include <QGuiApplication>

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // System colours come from the application palette.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_value_conversions";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);

    // StrToInt and TryStrToInt are one conversion.
    qint32 tried = 0;
    const bool converts = TryStrToInt(text, tried);
    try {
        const qint32 v = StrToInt(text);
        FUZZ_CHECK(converts && v == tried);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(!converts);
        FUZZ_CHECK(e.message().size() < 200);
    }

    // The "Color" setting: any integer is a colour; a system colour resolves to a plain one,
    // any other value stays as it is.
    if (converts) {
        const TColor c = TColor(quint32(tried));
        const TColor rgb = ColorToRGB(c);
        FUZZ_CHECK((c & clSystemColor) ? (rgb >> 24) == 0 : rgb == c);
        FUZZ_CHECK(ColorToQColor(c).isValid());
    }

    // A stored text as the tagged value: text comes back unchanged, an integer only from a
    // decimal number between blanks, and that number is the one StrToInt reads.
    const TValue value(text);
    FUZZ_CHECK(value.AsString() == text);
    try {
        const qint32 i = value.AsInteger();
        qint32 same = 0;
        FUZZ_CHECK(TryStrToInt(text.trimmed(), same) && same == i);
    } catch (const EVariantTypeCastError&) {
    }
    try {
        (void)value.AsBoolean();
    } catch (const EVariantTypeCastError&) {
    }

    // A stored integer: its text form converts back to it.
    if (size >= 4) {
        qint32 i = 0;
        std::memcpy(&i, data, 4);
        FUZZ_CHECK(TValue(TValue(i).AsString()).AsInteger() == i);
        FUZZ_CHECK(StrToInt(TValue(i).AsString()) == i);
        FUZZ_CHECK(TValue(i).AsBoolean() == (i != 0));
    }

    // Frequencies: always a finite number; a whole number that fits the read-out's seven
    // characters reads back from them within their three decimals.
    double mhz = 0;
    const bool whole = TextToFloat(text, mhz);
    FUZZ_CHECK(std::isfinite(mhz));
    bool ok = false;
    FUZZ_CHECK(FrequencyFromText(text, &ok) == mhz && ok == whole);
    if (whole && mhz > -99.99 && mhz < 999.99) {
        const QString shown = FrequencyText(mhz);
        FUZZ_CHECK(shown.size() == 7);
        double back = 0;
        FUZZ_CHECK(TextToFloat(shown, back) && std::fabs(back - mhz) <= 0.0005 + 1e-9);
    }
    return 0;
}
