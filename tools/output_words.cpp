/*
 * Turns the result of an output write into one message for the user. A refusal is worded first,
 * then an error number through strerror, and a result with neither gives an empty string. Both
 * public functions pass the path through printable_text, so control bytes in a file name are not
 * printed raw.
 */
#include "tools/output_words.h"

#include <cstring>

#include "data/printable.h"

namespace {

std::string refusal_words(const std::string& name, const OutputWrite& write, const char* replace_hint) {
    switch (write.refusal) {
    case OutputRefusal::exists: return name + " exists; " + replace_hint;
    case OutputRefusal::folder: return name + " is a folder; name a file to write";
    case OutputRefusal::hard_links:
        return name + " was not replaced: it is one of " + std::to_string(write.links) +
               " names of a file (hard links), and only this name would get the new file; remove "
               "it first, or write to another name";
    case OutputRefusal::other_owner:
        return name +
               " was not replaced: it belongs to another user, and the new file would be "
               "yours; remove it first, or write to another name";
    case OutputRefusal::none: break;
    }
    // The caller has already ruled out none, so this only completes the function for values
    // without a case.
    return "";
}

}  // namespace

std::string output_failure_words(const std::string& path, const OutputWrite& write, const char* replace_hint) {
    const std::string name = printable_text(path);
    if (write.refusal != OutputRefusal::none) return refusal_words(name, write, replace_hint);
    if (write.error == 0) return "";
    const std::string reason = std::strerror(write.error);
    // A new or streamed target gets no promise about old contents; the returns below all say that
    // what was there is unchanged.
    if (!write.existed || write.streamed) return "cannot write " + name + ": " + reason;
    // Tested before the link case, so a link whose folder takes no new file gets this message.
    if (write.no_new_file)
        return "cannot write " + name + ": no new file can be made in its folder (" + reason +
               "), and it is replaced only by a whole new one; it is as it was";
    if (write.replaced_link)
        return "cannot replace the symbolic link " + name + ": " + reason +
               "; it and what it points to are as they were";
    return "cannot write " + name + ": " + reason + "; the file is as it was";
}

std::string output_note(const std::string& path, const OutputWrite& write) {
    if (!write.ok() || !write.replaced_link) return "";
    return printable_text(path) +
           " was a symbolic link: it is now a file of its own, and what it "
           "pointed to is as it was";
}
