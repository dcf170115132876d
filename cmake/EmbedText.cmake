# cmake -DIN=<text file> -DOUT=<.cpp> -DFUNCTION=<qualified name> -DHEADER=<include> -P EmbedText.cmake
# Writes a C++ file whose function returns the text file's content as a std::string_view.
file(READ "${IN}" content)
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN}; edit that file instead.\n"
  "#include \"${HEADER}\"\n\n"
  "std::string_view ${FUNCTION}() {\n"
  "  return R\"velmortext(${content})velmortext\";\n"
  "}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
