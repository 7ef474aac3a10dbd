#pragma once

#include <exception>
#include <stdexcept>
#include <string>

/// The writer's failures. Every message is fixed, so that callers and logs can recognise them; the error that caused
/// one, where there is one, is kept inside it.
namespace Vellumix::Exceptions {

class pdfException : public std::runtime_error {
public:
    explicit pdfException(const std::string& message, std::exception_ptr inner = nullptr)
        : std::runtime_error(message), innerException(std::move(inner)) {}

    /// The error that caused this one, or empty.
    const std::exception_ptr& InnerException() const { return innerException; }

private:
    std::exception_ptr innerException;
};

/// An input or output error of the system, with its own message. It is not a pdfException.
class pdfGenericIOException : public std::runtime_error {
public:
    explicit pdfGenericIOException(const std::string& message) : std::runtime_error(message) {}
};

#define VELLUMIX_FIXED_EXCEPTION(name, text)                                                        \
    class name : public pdfException {                                                              \
    public:                                                                                         \
        explicit name(std::exception_ptr inner = nullptr) : pdfException(text, std::move(inner)) {} \
    };
#define VELLUMIX_GIVEN_EXCEPTION(name)    \
    class name : public pdfException {    \
    public:                               \
        using pdfException::pdfException; \
    };

VELLUMIX_FIXED_EXCEPTION(pdfFontNotLoadedException, "The font reference is not found inside the document!")
VELLUMIX_FIXED_EXCEPTION(pdfImageNotLoadedException, "The image reference is not found inside the document!")
VELLUMIX_FIXED_EXCEPTION(pdfBadFontFileException, "The font file is bad formatted")
VELLUMIX_FIXED_EXCEPTION(pdfCMAPNotSupportedException, "The CMAP of the font file is not supported")
VELLUMIX_FIXED_EXCEPTION(pdfBadRowHeightException, "The height of the row exceed the maximum height")
VELLUMIX_FIXED_EXCEPTION(pdfBadRowIndexException, "The row index does not exist")
VELLUMIX_FIXED_EXCEPTION(pdfBadColumnIndexException, "The columnd index does not exist")
VELLUMIX_GIVEN_EXCEPTION(pdfBufferErrorException)
VELLUMIX_GIVEN_EXCEPTION(pdfWritingErrorException)
VELLUMIX_GIVEN_EXCEPTION(pdfImageIOException)
VELLUMIX_GIVEN_EXCEPTION(pdfImageNotFoundException)

#undef VELLUMIX_FIXED_EXCEPTION
#undef VELLUMIX_GIVEN_EXCEPTION

}  // namespace Vellumix::Exceptions
