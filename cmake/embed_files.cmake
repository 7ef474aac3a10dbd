# Writes OUTPUT, a C++ file that holds the text of every file of FILES by its name:
# Engine::Detail::EmbeddedShaderFiles() returns them.
string(REPLACE "|" ";" FILES "${FILES}")
set(text "#include <map>\n#include <string>\n\nnamespace Engine::Detail {\n\n")
string(APPEND text "const std::map<std::string, std::string>& EmbeddedShaderFiles() {\n")
string(APPEND text "    static const std::map<std::string, std::string> files{\n")
foreach(file IN LISTS FILES)
    cmake_path(GET file FILENAME name)
    file(READ ${file} content)
    string(APPEND text "        {\"${name}\", R\"embedded(${content})embedded\"},\n")
endforeach()
string(APPEND text "    };\n    return files;\n}\n\n}  // namespace Engine::Detail\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
