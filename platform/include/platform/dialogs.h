/*
 * Message box interface: a backend shows text with a caption, an optional icon and a button set,
 * and returns which answer the user chose.
 */
#pragma once
// Message boxes.

#include <string>

namespace plat {

enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual BoxAnswer messageBox(const std::string& text, const std::string& caption,
                                 BoxIcon icon = BoxIcon::None, BoxButtons buttons = BoxButtons::Ok) = 0;
};

}  // namespace plat
