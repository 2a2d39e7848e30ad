#include "files/BackupJson.h"

#include "files/BackupRefused.h"
#include "text/PrintableText.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The file's object and the parameters' object inside it.
constexpr int DeepestNesting = 2;

[[noreturn]] void Refuse(const std::string& problem)
{
    throw BackupRefused(problem);
}

// Follows the parser's events: the keys of every object still open.
class KeyCheck {
public:
    bool operator()(int depth, Json::parse_event_t event, Json& parsed)
    {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // The outermost value starts at depth 0.
            if (depth >= DeepestNesting)
                Refuse("aninhamento além de " + std::to_string(DeepestNesting)
                       + " níveis, mais fundo que o de um backup do kv38t");
            if (event == Json::parse_event_t::object_start)
                open_.push_back({ {}, lastKey_ });
            break;
        case Json::parse_event_t::object_end:
            open_.pop_back();
            break;
        case Json::parse_event_t::key:
            lastKey_ = parsed.get<std::string>();
            if (!open_.back().keys.insert(lastKey_).second)
                Refuse("o campo \"" + Printable(lastKey_) + "\" aparece mais de uma vez"
                       + (open_.back().name.empty() ? "" : " em \"" + Printable(open_.back().name) + "\""));
            break;
        default:
            break;
        }
        return true;
    }

private:
    struct Object {
        std::set<std::string> keys;
        // The key it is the value of; empty for the outermost.
        std::string name;
    };

    std::vector<Object> open_;
    std::string lastKey_;
};

}

Json ParseBackupJson(std::string_view text)
{
    try {
        return Json::parse(text, KeyCheck {});
    } catch (const Json::parse_error& e) {
        Refuse("não é JSON válido (erro no byte " + std::to_string(e.byte) + ")");
    }
}
