# Writes the glyph-name table: every glyph name of the list that stands for one code point, sorted by name, with
# its position in the Windows code page 1252 (as the octal digits read in decimal) or 0 where it has none.
#   cmake -DLIST=glyphlist.txt -DOUTPUT=glyph_table.cpp -P make_glyph_table.cmake

# The code points that the page's positions 0x80 to 0x9F hold.
set(high_positions
    20AC=200 201A=202 0192=203 201E=204 2026=205 2020=206 2021=207 02C6=210 2030=211 0160=212 2039=213 0152=214
    017D=216 2018=221 2019=222 201C=223 201D=224 2022=225 2013=226 2014=227 02DC=230 2122=231 0161=232 203A=233
    0153=234 017E=236 0178=237)

# The list's own separator is CMake's, so it is replaced before the text is cut into lines.
file(READ ${LIST} text)
string(REPLACE ";" "=" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
list(FILTER lines INCLUDE REGEX "^[A-Za-z0-9_.]+=[0-9A-F][0-9A-F][0-9A-F][0-9A-F]$")
list(SORT lines)
set(rows "")
foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^=]+)=(.+)$" ignored "${line}")
    set(name ${CMAKE_MATCH_1})
    set(hex ${CMAKE_MATCH_2})
    math(EXPR value "0x${hex}")
    set(code 0)
    if((value GREATER_EQUAL 32 AND value LESS_EQUAL 126) OR (value GREATER_EQUAL 160 AND value LESS_EQUAL 255))
        math(EXPR code "${value}" OUTPUT_FORMAT DECIMAL)
        # Octal digits, read as a decimal number.
        math(EXPR high "${code} / 64")
        math(EXPR middle "(${code} / 8) % 8")
        math(EXPR low "${code} % 8")
        math(EXPR code "${high} * 100 + ${middle} * 10 + ${low}")
    else()
        foreach(position IN LISTS high_positions)
            if(position MATCHES "^${hex}=([0-9]+)$")
                set(code ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endif()
    string(APPEND rows "    {0x${hex}, \"${name}\", ${code}},\n")
endforeach()

file(WRITE ${OUTPUT}.new "// Made from the glyph list when the library is built.\n#include \"export/pdf/glyph_converter.h\"\n\n"
     "namespace Vellumix {\n\nconst std::span<const GlyphConverter::Row> GlyphConverter::rows = [] {\n"
     "    static constexpr GlyphConverter::Row table[] = {\n${rows}    };\n    return std::span(table);\n}();\n\n"
     "}  // namespace Vellumix\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
