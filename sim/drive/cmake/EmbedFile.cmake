# Writes a C++ source that holds the bytes of a file and its name, for the
# drive's built-in description:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DNAMESPACE=<ns> -P EmbedFile.cmake
# The source defines <ns>::kFileName, <ns>::kFileBytes (with a 0 after the
# last byte) and <ns>::kFileSize. It is rewritten only when it changes.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
     "// Written by EmbedFile.cmake from ${name}; not to be edited.\n"
     "#include <cstddef>\n\n"
     "namespace ${NAMESPACE} {\n"
     "extern const char kFileName[] = \"${name}\";\n"
     "extern const unsigned char kFileBytes[] = {\n${bytes}0x00};\n"
     "extern const std::size_t kFileSize = ${size};\n"
     "} // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
