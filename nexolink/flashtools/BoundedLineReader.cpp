#include "flashtools/BoundedLineReader.h"

namespace Nexolink {

BoundedLineReader::Result BoundedLineReader::next()
{
    length_ = 0;
    if (!in_.good()) return in_.bad() ? Result::Failed : Result::End;
    in_.getline(buffer_, sizeof buffer_);
    if (in_.bad()) return Result::Failed;
    const std::size_t extracted = static_cast<std::size_t>(in_.gcount());
    if (extracted == 0 && in_.eof()) return Result::End;
    ++lineNumber_;
    consumed_ += extracted;
    if (consumed_ > kMaxFileBytes) {
        in_.setstate(std::ios_base::failbit);
        return Result::FileTooLarge;
    }
    if (in_.fail()) {
        // The buffer filled up before a line feed came.
        length_ = kMaxLineLength;
        return Result::TooLong;
    }
    // Without the end of the file, the line feed was extracted and counted.
    length_ = in_.eof() ? extracted : extracted - 1;
    if (length_ > 0 && buffer_[length_ - 1] == '\r') --length_;
    if (length_ > kMaxLineLength) {
        length_ = kMaxLineLength;
        in_.setstate(std::ios_base::failbit);
        return Result::TooLong;
    }
    return Result::Line;
}

} // namespace Nexolink
