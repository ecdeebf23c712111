/*
 * Fills a reflected struct from one object of a data file, logging and counting problems instead
 * of stopping at the first. readRecord finds the field for each member and lets it read the value
 * through a RecordContext, which puts the record and field into the message. The other helpers
 * fetch the list, name a record and compare names with patterns.
 */
#include "vehicles/catalogue_record.h"

#include "platform/log.h"

namespace catalogue {

namespace {

class RecordContext : public eng::ReadContext {
public:
    explicit RecordContext(const std::string& where) : where_(where) {}
    void error(const std::string& message) override {
        ++errors;
        eng::log::error(where_, field.empty() ? std::string() : ": field \"" + field + "\"", ": ", message);
    }
    // The callback still runs, with null, once the error is counted.
    void deferObjectRef(const std::string& id, std::function<void(eng::GameObject*)> apply) override {
        error("\"" + id + "\" is a scene reference; a data file cannot hold one");
        apply(nullptr);
    }
    const std::string& file() const override { return where_; }
    std::string field;
    int errors = 0;

private:
    // Only a reference, so the string must outlive the context; in readRecord it does, as the
    // context is a local.
    const std::string& where_;
};

}  // namespace

int readRecord(const eng::TypeInfo& info, void* out, const eng::Value& v, const std::string& where) {
    RecordContext ctx(where);
    if (!v.isObject()) {
        ctx.error(std::string("expected an object, got ") + v.kindName());
        return ctx.errors;
    }
    for (const auto& [key, val] : v.asObject()) {
        // Set before the lookup so that the unknown-field error carries the name too.
        ctx.field = key;
        const eng::FieldInfo* f = info.findField(key);
        if (!f) {
            ctx.error("unknown field of " + info.name + "; skipped");
            continue;
        }
        f->read(out, val, ctx);
    }
    return ctx.errors;
}

const eng::Value::Array* arrayMember(const eng::Value& file, const std::string& key, const std::string& fileName) {
    const eng::Value* m = file.find(key);
    if (!m || !m->isArray()) {
        eng::log::error(fileName, ": expected a list \"", key, "\" at the top level", m ? std::string(", got ") + m->kindName() : std::string());
        return nullptr;
    }
    return &m->asArray();
}

std::string recordName(const std::string& file, const char* what, size_t index, const eng::Value& record) {
    const eng::Value* n = record.find("name");
    return file + ": " + what + " " + std::to_string(index) + (n && n->isString() ? " \"" + n->asString() + "\"" : std::string());
}

bool nameMatches(const std::string& pattern, const std::string& name) {
    if (!pattern.empty() && pattern.front() == '*') {
        const std::string suffix = pattern.substr(1);
        // The length test comes first because the unsigned subtraction would wrap for a shorter
        // name. Pattern "*van" compares "minivan" from offset 4; a lone "*" matches any name.
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    return pattern == name;
}

}  // namespace catalogue
