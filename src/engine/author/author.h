#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// What morvane-author does, the stand-in for an editor: it checks content, lists the described types, packs
/// content folders and runs the operations that are meant for authoring time. Each command is a run of its own.
namespace Engine::Author {

/// Runs a command line, given without the program's name. Returns the exit status: 0 when all went well.
int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors);

/// Loads every scene and asset of a content folder or pack, with `others` mounted behind it for what it refers to.
/// Each problem names its file and the place in it; none means the folder is sound.
std::vector<std::string> Check(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& others = {});

/// A folder's tree as JSON: {"name", "folders": [...], "files": [...]} for each folder, every name sorted so that the
/// same files always give the same text. A missing folder is an empty one.
std::string FolderIndex(const std::filesystem::path& folder);

/// Every registered type, with its bases, fields and operations.
void ListTypes(std::ostream& out);

struct Change {
    std::filesystem::path folder;
    std::string target;                 ///< "data/Plan", or "scenes/Office" together with `object`.
    std::optional<std::string> object;  ///< "/Root/Planner": the object whose components are looked at too.
    std::string operation;
    std::optional<std::string> argument;        ///< JSON.
    double timeout = 600;                       ///< Seconds of the run's time that the operation may take.
    std::vector<std::filesystem::path> others;  ///< Mounted behind the folder, for what its content refers to.
    std::vector<std::string> alsoSaved;         ///< Assets that the operation fills too: "data/Route", of the folder
                                                ///< or of one of the `others` that is a folder.
};

/// Loads the target, calls the operation, waits for the routines and work that it started, and saves the target
/// into its file in `folder`, and the assets named in `alsoSaved` into theirs, in whichever folder holds them. Throws
/// Error, and saves nothing, if anything fails or is logged as an error.
void Apply(const Change& change);

}  // namespace Engine::Author
