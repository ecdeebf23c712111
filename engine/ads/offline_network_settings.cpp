/*
 * Turns the offlineNetwork section of the JSON settings into changes to an OfflineNetworkSettings.
 * read applies the section-wide fill first and the entries for single formats after it, so a
 * format's own fill wins. The helpers receive the current value by reference and leave it alone
 * when an entry is absent or malformed, so one bad entry does not stop the others from being read.
 */
#include "engine/ads/offline_network_settings.h"

#include "platform/log.h"

namespace eng::ads {

// out is written only for a known word; readFill relies on this to keep the old rule when the text
// is wrong.
bool parseFill(std::string_view text, Fill& out) {
    if (text == "fill") out = Fill::Fill;
    else if (text == "failToLoad") out = Fill::FailToLoad;
    else if (text == "failToShow") out = Fill::FailToShow;
    else return false;
    return true;
}

namespace {

// A missing key is passed over silently and zero is accepted. With 5 stored, an entry of -2 logs
// an error and leaves 5.
void readSeconds(const Value& obj, const char* key, float& out, const std::string& file, const std::string& where) {
    const Value* v = obj.find(key);
    if (!v) return;
    if (!v->isNumber() || v->asDouble() < 0) {
        log::error(file, ": ", where, ".", key, " must be a number of seconds >= 0; keeping ", out);
        return;
    }
    out = static_cast<float>(v->asDouble());
}

void readFill(const Value& obj, Fill& out, const std::string& file, const std::string& where) {
    const Value* v = obj.find("fill");
    if (!v) return;
    if (!v->isString() || !parseFill(v->asString(), out))
        log::error(file, ": ", where, ".fill must be \"fill\", \"failToLoad\" or \"failToShow\"; keeping the previous rule");
}

}  // namespace

void OfflineNetworkSettings::read(const Value& s, const std::string& file) {
    if (!s.isObject()) {
        log::error(file, ": offlineNetwork must be an object; the defaults are used");
        return;
    }
    Fill all{};
    if (s.find("fill")) {
        all = rules[0].fill;
        readFill(s, all, file, "offlineNetwork");
        // Covers all five rules: "failToLoad" here makes every format fail to load, and a "fill"
        // entry under one format below then lets that one fill again.
        for (auto& r : rules) r.fill = all;
    }
    if (const Value* formats = s.find("formats")) {
        if (!formats->isObject()) {
            log::error(file, ": offlineNetwork.formats must be an object of formats; ignored");
        } else {
            for (const auto& [name, rule] : formats->asObject()) {
                AdFormat f{};
                std::string where = "offlineNetwork.formats." + name;
                // An unknown format name or a rule that is not an object skips this entry only;
                // the loop goes on with the next.
                if (!parseFormat(name, f) || !rule.isObject()) {
                    log::error(file, ": ", where, " is not an advert format with its rule; ignored");
                    continue;
                }
                // this-> is needed because the loop variable rule hides the member function of the
                // same name.
                readFill(rule, this->rule(f).fill, file, where);
                readSeconds(rule, "seconds", this->rule(f).seconds, file, where);
                // Not compared with seconds here; OfflineNetwork::show caps it when the advert
                // goes up.
                readSeconds(rule, "closeAfterSeconds", this->rule(f).closeAfterSeconds, file, where);
            }
        }
    }
    if (const Value* v = s.find("rewardAmount")) {
        if (v->isNumber()) reward.amount = v->asDouble();
        else log::error(file, ": offlineNetwork.rewardAmount must be a number; keeping ", reward.amount);
    }
    if (const Value* v = s.find("rewardType"); v && v->isString()) reward.type = v->asString();
    if (const Value* v = s.find("autoClose")) {
        if (v->isBool()) autoClose = v->asBool();
        else log::error(file, ": offlineNetwork.autoClose must be true or false; keeping ", autoClose);
    }
    if (const Value* v = s.find("title"); v && v->isString()) title = v->asString();
    if (const Value* v = s.find("tagline"); v && v->isString()) tagline = v->asString();
}

}  // namespace eng::ads
