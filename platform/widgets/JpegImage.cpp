#include "widgets/JpegImage.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers

#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg's error manager with the place to jump back to. libjpeg's own error_exit would end
// the program, and a C++ exception must not unwind through libjpeg's C frames: an error
// longjmps out of them instead, with its message number.
struct ErrorManager {
    jpeg_error_mgr pub; // first, so that libjpeg's pointer to it points to the whole
    std::jmp_buf jump;
    int messageCode;
    void (*standardEmitMessage)(j_common_ptr cinfo, int msgLevel);
};

ErrorManager& ErrorsOf(j_common_ptr cinfo) {
    return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    ErrorManager& errors = ErrorsOf(cinfo);
    errors.messageCode = cinfo->err->msg_code;
    std::longjmp(errors.jump, 1);
}

// A premature end only warns in libjpeg, which then pads the picture with grey; it stops the
// decoding here like an error. Other messages go their usual way, to a silent output_message.
void EmitMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(cinfo);
    ErrorsOf(cinfo).standardEmitMessage(cinfo, msgLevel);
}

// The program has no console: libjpeg's messages would only clutter standard error.
void OutputMessage(j_common_ptr) {}

// libjpeg's decompressor with our error manager, destroyed with whatever it holds however
// the decoding ends. Destroying one that was never created, or half created, is safe: its
// memory manager pointer is still null then.
struct Decompressor {
    Decompressor() {
        cinfo.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = ErrorExit;
        errors.standardEmitMessage = errors.pub.emit_message;
        errors.pub.emit_message = EmitMessage;
        errors.pub.output_message = OutputMessage;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
};

// Makes image a picture of width x height pixels; false when its memory cannot be had.
bool AllocatePicture(QImage& image, JDIMENSION width, JDIMENSION height) {
    image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
    return !image.isNull();
}

bool Refuse(Decompressor& decompressor, int messageCode) {
    decompressor.errors.messageCode = messageCode;
    return false;
}

// Decodes size bytes at data into image; false when that fails, the message number of what
// stopped it in the decompressor's error manager.
//
// An error longjmps back into this frame, which skips destructors on its way: nothing in this
// frame has one. The decompressor and the image belong to the caller, which destroys them.
bool Decode(Decompressor& decompressor, const unsigned char* data, unsigned long size,
            QImage& image) {
    jpeg_decompress_struct& cinfo = decompressor.cinfo;
    if (setjmp(decompressor.errors.jump) != 0)
        return false;

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (static_cast<long long>(cinfo.image_width) * cinfo.image_height > MaxJpegPixels)
        return Refuse(decompressor, JERR_IMAGE_TOO_BIG);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (!AllocatePicture(image, cinfo.output_width, cinfo.output_height))
        return Refuse(decompressor, JERR_OUT_OF_MEMORY);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

EJPEG::EJPEG(int messageCode)
    : Exception("JPEG error #" + std::to_string(messageCode)), messageCode_(messageCode) {}

QImage DecodeJpeg(const QByteArray& data) {
    Decompressor decompressor;
    QImage image;
    if (!Decode(decompressor, reinterpret_cast<const unsigned char*>(data.constData()),
                static_cast<unsigned long>(data.size()), image))
        throw EJPEG(decompressor.errors.messageCode);
    return image;
}
