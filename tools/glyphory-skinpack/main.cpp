// glyphory-skinpack: packs a skin's INI text into the skin file the skin engine reads
// (platform/skin/SkinFormat.h describes the format). The build runs it on resources/skins/.
//
//   glyphory-skinpack SKIN.ini OUT
//
// The same text always gives the same bytes, so the packed resource is reproducible. The text
// is packed as it stands; the engine checks its content when it loads the skin, and the
// engine's tests load the packed resource.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>

namespace {

constexpr qsizetype MaxTextLength = qsizetype{1} << 20; // the engine's limit

void AppendBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// Header: "GLSK", version 1, reserved 0, payload length; payload as qCompress writes it.
QByteArray Pack(const QByteArray& text) {
    const QByteArray payload = qCompress(text, 9);
    QByteArray packed("GLSK", 4);
    AppendBigEndian(packed, 1, 2);
    AppendBigEndian(packed, 0, 2);
    AppendBigEndian(packed, static_cast<quint32>(payload.size()), 4);
    return packed + payload;
}

int Fail(const char* what, const QString& name) {
    std::fprintf(stderr, "glyphory-skinpack: %s: %s\n", qPrintable(name), what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glyphory-skinpack SKIN.ini OUT\n");
        return 2;
    }
    const QString inputName = QString::fromLocal8Bit(argv[1]);
    const QString outputName = QString::fromLocal8Bit(argv[2]);

    QFile input(inputName);
    if (!input.open(QIODevice::ReadOnly))
        return Fail("cannot be read", inputName);
    const QByteArray text = input.readAll();
    if (text.size() > MaxTextLength)
        return Fail("is longer than a skin may be (1 MiB)", inputName);
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder(text);
    if (decoder.hasError())
        return Fail("is not UTF-8 text", inputName);

    // Written whole or not at all, so that a failed run leaves no half file for the build.
    QSaveFile output(outputName);
    if (!output.open(QIODevice::WriteOnly) || output.write(Pack(text)) < 0 || !output.commit())
        return Fail("cannot be written", outputName);
    return 0;
}
