# Embeds the metric files of the twelve standard fonts, under the standard names, into the library.
#   cmake -DFOLDER=/usr/share/fonts/type1/urw-base35 -DOUTPUT=standard_metrics.cpp -P make_standard_metrics.cmake

set(fonts
    Helvetica=NimbusSans-Regular Helvetica-Bold=NimbusSans-Bold Helvetica-Oblique=NimbusSans-Italic
    Helvetica-BoldOblique=NimbusSans-BoldItalic Courier=NimbusMonoPS-Regular Courier-Bold=NimbusMonoPS-Bold
    Courier-Oblique=NimbusMonoPS-Italic Courier-BoldOblique=NimbusMonoPS-BoldItalic Times-Roman=NimbusRoman-Regular
    Times-Bold=NimbusRoman-Bold Times-Italic=NimbusRoman-Italic Times-BoldItalic=NimbusRoman-BoldItalic)

set(entries "")
foreach(font IN LISTS fonts)
    string(REGEX MATCH "^([^=]+)=(.+)$" ignored "${font}")
    file(READ ${FOLDER}/${CMAKE_MATCH_2}.afm text)
    string(APPEND entries "    {\"${CMAKE_MATCH_1}\", R\"metrics(${text})metrics\"},\n")
endforeach()

file(WRITE ${OUTPUT}.new "// Made from the standard fonts' metric files when the library is built.\n"
     "#include \"export/pdf/standard_font.h\"\n\nnamespace Vellumix {\n\n"
     "std::optional<std::string_view> afmFontReader::PackagedMetrics(std::string_view fontName) {\n"
     "    static const std::pair<std::string_view, std::string_view> files[] = {\n${entries}    };\n"
     "    for (const auto& [name, text] : files)\n        if (name == fontName) return text;\n"
     "    return std::nullopt;\n}\n\n}  // namespace Vellumix\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
