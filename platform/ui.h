#pragma once
// UI in scenes: canvases, rectangles, text, images and widgets as components of ordinary scene
// objects. The object hierarchy is the UI hierarchy: every UI object carries a RectTransform,
// its children draw over it in child order, and hiding an object hides its element.
//
// Units. Canvas units are reference pixels: a canvas scaler with reference resolution 1280x720
// makes a 1280 wide canvas at any screen width when matching the width. Screen positions are
// pixels with the origin at the bottom-left corner, y up (as Input:: reports them).
//
// Positions. A UI object's Transform local position is the position of its pivot relative to
// its parent's pivot, in the parent's canvas units; rotation about z and local scale come from
// the Transform too. RectTransform::anchoredPosition holds the same place relative to the
// anchors, and wins when the parent's size changes (a "top-left" button stays in the corner at
// every aspect ratio). Code and tweens move UI objects through the Transform as usual
// (`transform().setLocalPosition(...)`, Tween::moveTo with islocal): the UI takes a changed
// local position as a new anchored position at its next update, before the every-frame calls
// and again before drawing. The canvas object's Transform is the screen: local position =
// the screen centre in pixels, local scale = the scale factor.
//
// Frame: input snapshot and UI events (clicks, pointer down/up, drags, value changes) come
// before the every-frame calls; the UI is laid out and drawn after everything else, over the
// 3D view. Handlers run on the main thread.
//
// Scene data (field names as below; enums by name):
//   {"name": "HUD", "components": [{"type": "Canvas"},
//        {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
//    "children": [{"name": "PauseBtn", "components": [
//        {"type": "RectTransform", "anchors": "top-right", "pivot": [1, 1],
//         "anchoredPosition": [-20, -20], "sizeDelta": [96, 96]},
//        {"type": "Image", "sprite": "ui:rounded-panel", "imageType": "Sliced", "color": [1, 0.5, 0, 1]},
//        {"type": "Button", "onClick": [{"target": {"ref": "hud"}, "method": "Pause"}]}]}]}
//
// Sprites by name: "" (plain colour), "ui:rounded-panel", "ui:circle", "ui:gradient",
// "icon:<name>" (Font Awesome: "icon:cog", "icon:pause", ...; or "icon:f013" by code point),
// or an image path under the content folder ("textures/level1.png").
// Fonts by name: "" (the game's font), "bold", or a font file under the content folder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace eng::ui {
class Node;
class Canvas;
class Selectable;
class Animator;
struct SyncContext;
struct SyncCache;
}  // namespace eng::ui

namespace eng {

/// Registers the UI components, and hooks input and UI into the frame loop of the app.
void registerUiComponents();

/// A value-changed event: handlers wired in scene data (given the new value unless they carry
/// an argument of their own), then listeners added by code, which removeAllListeners() clears.
template <typename T>
class ValueEvent {
public:
    Action wired;
    std::vector<std::function<void(T)>> listeners;
    void addListener(std::function<void(T)> f) { listeners.push_back(std::move(f)); }
    void removeAllListeners() { listeners.clear(); }
    void invoke(const T& value) const {
        wired.invoke(CallArg{value});
        auto copy = listeners;  // a listener may add or remove listeners
        for (const auto& f : copy) f(value);
    }
};

template <typename T>
struct FieldTraits<ValueEvent<T>> {
    static void read(const Value& v, ValueEvent<T>& out, ReadContext& ctx) { FieldTraits<Action>::read(v, out.wired, ctx); }
    static Value write(const ValueEvent<T>& e, WriteContext& ctx) { return FieldTraits<Action>::write(e.wired, ctx); }
    static void copy(const ValueEvent<T>& src, ValueEvent<T>& dst, CloneContext& ctx) {
        FieldTraits<Action>::copy(src.wired, dst.wired, ctx);
    }
};

// ---------------------------------------------------------------- canvas

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumNames<ScaleMode> {
    static constexpr std::array<std::string_view, 2> names{"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::array<std::string_view, 3> names{"MatchWidthOrHeight", "Expand", "Shrink"};
};

/// A screen-space canvas: the root of a UI tree drawn over the 3D view. Disabling the
/// component (or hiding its object) hides the whole canvas and stops its events.
class Canvas : public Component {
    ENG_COMPONENT(Canvas)
public:
    Canvas();
    ~Canvas() override;
    /// Higher draws later (on top) and takes the pointer first.
    int sortOrder = 0;

    /// Pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas in canvas units (the screen divided by the scale factor).
    Vec2 size() const;

    static void reflect(FieldList<Canvas>& r) { r.field("sortOrder", &Canvas::sortOrder); }
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // ---- engine side ----
    ui::Canvas& engineCanvas() { return *canvas_; }
    /// Lays the tree out for a screen of `pixels` and copies every component into its element.
    void sync(Vec2 pixels, const ui::SyncContext& ctx);

private:
    void applyScreen(Vec2 pixels);
    std::unique_ptr<ui::Canvas> canvas_;
    std::unique_ptr<ui::SyncCache> cache_;
};

/// How a canvas on the same object scales with the screen. Without one a canvas is 1 unit per
/// pixel.
class CanvasScaler : public Component {
    ENG_COMPONENT(CanvasScaler)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};  // reference pixels
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 = match the width, 1 = the height, between: blended
    float scaleFactor = 1;         // pixels per unit, ConstantPixelSize only

    static void reflect(FieldList<CanvasScaler>& r) {
        r.field("uiScaleMode", &CanvasScaler::uiScaleMode)
            .field("referenceResolution", &CanvasScaler::referenceResolution)
            .field("screenMatchMode", &CanvasScaler::screenMatchMode)
            .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
            .field("scaleFactor", &CanvasScaler::scaleFactor);
    }
};

// ---------------------------------------------------------------- rectangles

/// The rectangle of a UI object in its parent's rectangle (see the header comment). Anchors
/// are fractions 0..1 of the parent; the size is the anchors' box plus sizeDelta (canvas
/// units); the pivot (0..1 of the object) is the point that sits at anchoredPosition.
///
/// `anchors` presets (applied over anchorMin/anchorMax when the object joins the UI and
/// whenever the preset changes): "center", "top-left", "top", "top-right", "left", "right",
/// "bottom-left", "bottom", "bottom-right", "stretch", "top-stretch", "middle-stretch",
/// "bottom-stretch", "stretch-left", "stretch-center", "stretch-right". The pivot is separate.
class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
public:
    RectTransform();
    ~RectTransform() override;
    std::string anchors;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    /// Cuts the children to this rectangle (lists, masks).
    bool clipChildren = false;

    /// Size in canvas units, as laid out now.
    Vec2 rectSize() const;
    /// True when a screen point (pixels) lies in the rectangle as laid out now.
    bool containsScreenPoint(Vec2 pixels) const;
    /// The pivot in screen pixels, as laid out now.
    Vec2 screenPosition() const;
    /// Lays this object out now (after changing fields from code, before reading positions).
    void refresh();

    static void reflect(FieldList<RectTransform>& r) {
        r.field("anchors", &RectTransform::anchors)
            .field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("sizeDelta", &RectTransform::sizeDelta)
            .field("clipChildren", &RectTransform::clipChildren);
    }
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // ---- engine side ----
    ui::Node& node() { return *node_; }
    const ui::Node& node() const { return *node_; }
    /// Copies the fields and the Transform into the element and writes back the laid-out
    /// local position; then syncs the other UI components of the object. `parentSize`, when
    /// given, is the size of the element's parent (saves working it out again).
    void sync(const ui::SyncContext& ctx, const Vec2* parentSize = nullptr);
    bool created() const { return created_; }
    ui::SyncCache& syncCache() { return *cache_; }

private:
    void applyPreset();
    void linkToParent();
    void syncRect(const Vec2* parentSize = nullptr);
    void wirePointerEvents();
    std::unique_ptr<ui::Node> node_;
    std::unique_ptr<ui::SyncCache> cache_;
    Quat rotation_{};            // the Transform's rotation last copied, and its angle about z
    float rotationZ_ = 0;
    Vec3 mirrored_{};           // the local position last written to the Transform
    bool mirroredValid_ = false;
    std::string appliedPreset_;  // the preset last applied
    bool created_ = false;
    bool pointerWired_ = false;
};

/// Base of the components drawn or hit on a UI object. Adds a RectTransform when the object
/// has none.
class UiBehaviour : public Component {
public:
    void onCreate() override;
    void onDestroy() override;
    RectTransform* rectTransform() const { return rect_.get(); }

    // ---- engine side ----
    /// Copies the component into its element (before events and before drawing).
    virtual void syncTo(ui::Node& node, const ui::SyncContext& ctx) = 0;

protected:
    /// Adds what the component draws or handles to the element / takes it away again.
    virtual void attach(ui::Node&) {}
    virtual void detach(ui::Node&) {}
    ui::Node* node() const;
    Ref<RectTransform> rect_;
};

// ---------------------------------------------------------------- text and images

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::string_view, 9> names{
        "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

/// A text label in the object's rectangle (UTF-8).
class Text : public UiBehaviour {
    ENG_COMPONENT(Text)
public:
    std::string text;
    std::string font;        // "" the game's font, "bold", or a font file in the content
    int fontSize = 14;       // canvas units
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;        // wrap at the rectangle's width
    float lineSpacing = 1;
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.5f};
    float outlineWidth = 1;  // canvas units
    bool raycastTarget = true;

    static void reflect(FieldList<Text>& r) {
        r.field("text", &Text::text)
            .field("font", &Text::font)
            .field("fontSize", &Text::fontSize)
            .field("color", &Text::color)
            .field("alignment", &Text::alignment)
            .field("wrap", &Text::wrap)
            .field("lineSpacing", &Text::lineSpacing)
            .field("outline", &Text::outline)
            .field("outlineColor", &Text::outlineColor)
            .field("outlineWidth", &Text::outlineWidth)
            .field("raycastTarget", &Text::raycastTarget);
    }
    void syncTo(ui::Node& node, const ui::SyncContext& ctx) override;

protected:
    void detach(ui::Node& node) override;

private:
    std::string resolvedFont_ = "\x01";  // the font name last looked up
};

enum class ImageType { Simple, Sliced, Filled };
/// Horizontal: origin 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: corner 0
/// bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180: edge 0 bottom, 1 left,
/// 2 top, 3 right. Radial360: start 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
template <>
struct EnumNames<ImageType> {
    static constexpr std::array<std::string_view, 3> names{"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::string_view, 5> names{"Horizontal", "Vertical", "Radial90", "Radial180",
                                                           "Radial360"};
};

/// A sprite or plain colour in the object's rectangle. Disabling the component hides it.
class Image : public UiBehaviour {
    ENG_COMPONENT(Image)
public:
    std::string sprite;      // see the header comment
    Color color = Color::white();
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;    // 0..1 (drawn clamped)
    bool preserveAspect = false;
    bool raycastTarget = true;

    static void reflect(FieldList<Image>& r) {
        r.field("sprite", &Image::sprite)
            .field("color", &Image::color)
            .field("imageType", &Image::imageType)
            .field("fillMethod", &Image::fillMethod)
            .field("fillOrigin", &Image::fillOrigin)
            .field("fillClockwise", &Image::fillClockwise)
            .field("fillAmount", &Image::fillAmount)
            .field("preserveAspect", &Image::preserveAspect)
            .field("raycastTarget", &Image::raycastTarget);
        r.method("FillAmount", &Image::setFillAmount);
    }
    /// Callable by name (value-to tweens with onupdate "FillAmount").
    void setFillAmount(float f) { fillAmount = f; }
    void syncTo(ui::Node& node, const ui::SyncContext& ctx) override;

protected:
    void detach(ui::Node& node) override;

private:
    std::string resolvedSprite_;  // the sprite name last looked up, and in which library
    uint64_t resolvedLibrary_ = 0;
};

// ---------------------------------------------------------------- widgets

/// Base of the widgets: the interactable flag and the tint of each state. A widget that is
/// not interactable (or whose component is disabled) still takes the pointer, so a click on
/// it does not reach what lies behind, but does nothing.
///
/// Keyboard and controller navigation works on every page without code or data: arrows, the
/// d-pad and the left stick move the focus to the nearest widget in that direction, Tab and
/// Shift+Tab step through them in hierarchy order, Return, Space and controller A press the
/// focused one (a slider takes left/right along its axis; a dropdown opens with the focus in
/// its list), and Escape or controller B / Back is the back key (Input::backKeyDown). A widget
/// takes the focus when it is visible, interactable and the pointer could click it now, so a
/// full-screen popup whose backdrop takes the pointer keeps the focus inside it. A ring drawn
/// around the focused widget shows from the first navigation key and hides when the mouse or
/// a finger is used. When the focused widget goes (hidden, destroyed, covered) the focus goes
/// back to the widget focused before it, else to the first widget of the front-most canvas:
/// the one marked `firstSelected`, else the largest (then the upper, then the left one).
/// The hints below are for the pages where that gets it wrong:
///   "navigable": false        never focused (buttons used while driving)
///   "firstSelected": true     focused first when its page opens
///   "selectOnUp" / "selectOnDown" / "selectOnLeft" / "selectOnRight": {"ref": ...}
///                             the widget a move goes to, instead of the nearest one
class Selectable : public UiBehaviour {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool navigable = true;
    bool firstSelected = false;
    Ref<GameObject> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
    void syncTo(ui::Node& node, const ui::SyncContext& ctx) override;

protected:
    template <typename T>
    static void reflectSelectable(FieldList<T>& r) {
        r.field("interactable", &T::interactable)
            .field("normalColor", &T::normalColor)
            .field("pressedColor", &T::pressedColor)
            .field("disabledColor", &T::disabledColor)
            .field("navigable", &T::navigable)
            .field("firstSelected", &T::firstSelected)
            .field("selectOnUp", &T::selectOnUp)
            .field("selectOnDown", &T::selectOnDown)
            .field("selectOnLeft", &T::selectOnLeft)
            .field("selectOnRight", &T::selectOnRight);
    }
    void attach(ui::Node& node) override;
    void detach(ui::Node& node) override;
    /// Makes the engine widget; called once, on attach.
    virtual std::unique_ptr<ui::Selectable> makeWidget() = 0;
    /// The engine widget while attached to this object's element, else null.
    ui::Selectable* widget() const;

private:
    ui::Selectable* widget_ = nullptr;
};

/// A button: a click (press and release over it) runs onClick.
class Button : public Selectable {
    ENG_COMPONENT(Button)
public:
    Action onClick;
    static void reflect(FieldList<Button>& r) {
        reflectSelectable(r);
        r.field("onClick", &Button::onClick);
    }

protected:
    std::unique_ptr<ui::Selectable> makeWidget() override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array<std::string_view, 4> names{"LeftToRight", "RightToLeft", "BottomToTop",
                                                           "TopToBottom"};
};

/// A slider: a value between minValue and maxValue set by pressing or dragging along it.
/// onValueChanged runs for pointer changes and for setValue from code.
class Slider : public Selectable {
    ENG_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // its anchors follow the value
    Ref<RectTransform> handleRect;
    ValueEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;

    static void reflect(FieldList<Slider>& r) {
        reflectSelectable(r);
        r.field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("direction", &Slider::direction)
            .field("value", &Slider::value_)
            .field("fillRect", &Slider::fillRect)
            .field("handleRect", &Slider::handleRect)
            .field("onValueChanged", &Slider::onValueChanged);
    }
    void syncTo(ui::Node& node, const ui::SyncContext& ctx) override;

protected:
    std::unique_ptr<ui::Selectable> makeWidget() override;

private:
    void set(float v, bool notify);
    void placeFill();
    float value_ = 0;
};

/// A toggle: on or off, flipped by a click. `graphic` (a checkmark object) is shown while on.
/// onValueChanged runs for clicks and for setIsOn from code; a change made while a toggle's
/// listeners run is applied without notifying (two toggles that set each other stop there).
class Toggle : public Selectable {
    ENG_COMPONENT(Toggle)
public:
    Ref<GameObject> graphic;
    ValueEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    static void reflect(FieldList<Toggle>& r) {
        reflectSelectable(r);
        r.field("isOn", &Toggle::isOn_).field("graphic", &Toggle::graphic).field("onValueChanged", &Toggle::onValueChanged);
    }
    void syncTo(ui::Node& node, const ui::SyncContext& ctx) override;

protected:
    std::unique_ptr<ui::Selectable> makeWidget() override;

private:
    void showGraphic();
    bool isOn_ = true;
};

/// A dropdown: a list of options, one chosen. A click opens the list over the canvas; an
/// option, a click outside or the back key closes it. `captionText` shows the chosen option.
class Dropdown : public Selectable {
    ENG_COMPONENT(Dropdown)
public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    float itemHeight = 40;  // canvas units
    ValueEvent<int> onValueChanged;

    int value() const { return value_; }
    /// Clamped to the options; notifies when it changes.
    void setValue(int v);
    void setValueWithoutNotify(int v);
    bool isOpen() const;

    static void reflect(FieldList<Dropdown>& r) {
        reflectSelectable(r);
        r.field("options", &Dropdown::options)
            .field("value", &Dropdown::value_)
            .field("captionText", &Dropdown::captionText)
            .field("itemHeight", &Dropdown::itemHeight)
            .field("onValueChanged", &Dropdown::onValueChanged);
    }
    void syncTo(ui::Node& node, const ui::SyncContext& ctx) override;

protected:
    std::unique_ptr<ui::Selectable> makeWidget() override;

private:
    void set(int v, bool notify);
    void showCaption();
    int value_ = 0;
};

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
template <>
struct EnumNames<InputContentType> {
    static constexpr std::array<std::string_view, 4> names{"Standard", "IntegerNumber", "DecimalNumber",
                                                           "Alphanumeric"};
};

/// A one-line text field. A click gives it the keyboard; Return or a click elsewhere ends the
/// edit (onEndEdit with the text); the back key cancels it, restoring the text it had.
class InputField : public Selectable {
    ENG_COMPONENT(InputField)
public:
    Ref<Text> textComponent;      // shows the text
    Ref<GameObject> placeholder;  // shown while the text is empty
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;       // characters; 0 = no limit
    ValueEvent<std::string> onValueChanged;
    ValueEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    /// Filtered by the content type and cut to the limit; notifies onValueChanged on a change.
    void setText(const std::string& t);
    bool isFocused() const;

    static void reflect(FieldList<InputField>& r) {
        reflectSelectable(r);
        r.field("text", &InputField::text_)
            .field("textComponent", &InputField::textComponent)
            .field("placeholder", &InputField::placeholder)
            .field("contentType", &InputField::contentType)
            .field("characterLimit", &InputField::characterLimit)
            .field("onValueChanged", &InputField::onValueChanged)
            .field("onEndEdit", &InputField::onEndEdit);
    }
    void syncTo(ui::Node& node, const ui::SyncContext& ctx) override;

protected:
    std::unique_ptr<ui::Selectable> makeWidget() override;

private:
    void showText();
    std::string text_;
};

// ---------------------------------------------------------------- pointer events

/// A pointer (mouse: id -1; touch: the finger id) on a UI element. Pixels, bottom-left origin.
struct PointerEventData {
    int pointerId = -1;
    Vec2 position;
    Vec2 delta;  // since the last drag event
};

/// Implemented by a component (next to Component) to get the raw pointer events of the UI
/// object it sits on: down when pressed on it, up when that press ends (wherever it ends),
/// drag while it moves. Only active and enabled components get them.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerDrag(const PointerEventData&) {}
};

/// Pointer down / up wired in scene data (on-screen pedals: down calls CarAccelForward(1),
/// up CarAccelForward(0)).
class PointerTrigger : public Component, public PointerHandler {
    ENG_COMPONENT(PointerTrigger)
public:
    Action onPointerDownCalls;
    Action onPointerUpCalls;
    static void reflect(FieldList<PointerTrigger>& r) {
        r.field("onPointerDown", &PointerTrigger::onPointerDownCalls)
            .field("onPointerUp", &PointerTrigger::onPointerUpCalls);
    }
    void onPointerDown(const PointerEventData&) override { onPointerDownCalls.invoke(); }
    void onPointerUp(const PointerEventData&) override { onPointerUpCalls.invoke(); }
};

// ---------------------------------------------------------------- animator

/// One key of a clip curve.
struct AnimatorKey {
    ENG_STRUCT(AnimatorKey)
    float time = 0;  // seconds from the clip start
    float value = 0;
    static void reflect(FieldList<AnimatorKey>& r) { r.field("time", &AnimatorKey::time).field("value", &AnimatorKey::value); }
};
/// A method called by name on the object's components at a time of a clip.
struct AnimatorEvent {
    ENG_STRUCT(AnimatorEvent)
    float time = 0;
    std::string method;
    static void reflect(FieldList<AnimatorEvent>& r) {
        r.field("time", &AnimatorEvent::time).field("method", &AnimatorEvent::method);
    }
};
/// A named clip of the object's alpha (the element and everything under it) and uniform scale.
struct AnimatorClip {
    ENG_STRUCT(AnimatorClip)
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimatorKey> alpha;  // empty: alpha untouched
    std::vector<AnimatorKey> scale;  // empty: scale untouched
    std::vector<AnimatorEvent> events;
    static void reflect(FieldList<AnimatorClip>& r) {
        r.field("name", &AnimatorClip::name)
            .field("length", &AnimatorClip::length)
            .field("loop", &AnimatorClip::loop)
            .field("alpha", &AnimatorClip::alpha)
            .field("scale", &AnimatorClip::scale)
            .field("events", &AnimatorClip::events);
    }
};

/// Named clips on a UI object started by triggers. Every animator knows "Fade" (grows a
/// little and fades out over fadeSeconds) unless a clip of that name replaces it. Runs on
/// scaled time in the every-frame phase; a clip's scale is written to the Transform.
class Animator : public UiBehaviour {
    ENG_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;
    std::vector<AnimatorClip> clips;
    float fadeSeconds = 1;

    /// Plays the clip of that name from its start at the next update; unknown names log.
    void setTrigger(const std::string& name);
    /// The clip playing, or "".
    const std::string& currentClip() const;

    static void reflect(FieldList<Animator>& r) {
        r.field("clips", &Animator::clips).field("fadeSeconds", &Animator::fadeSeconds);
        r.method("SetTrigger", &Animator::setTrigger);
    }
    void onFrame() override;
    void syncTo(ui::Node&, const ui::SyncContext&) override {}

private:
    void build();
    std::unique_ptr<ui::Animator> animator_;
    bool built_ = false;
};

// ---------------------------------------------------------------- event system

/// The scene's UI event routing, for game code that shares the pointer with the 3D world.
/// A scene may carry one (it has no fields); the routing runs with or without it.
class EventSystem : public Component {
    ENG_COMPONENT(EventSystem)
public:
    static void reflect(FieldList<EventSystem>&) {}
    /// True while a pointer press that began on a UI element lasts, or when the mouse is over
    /// a UI element that takes the pointer: 3D drags and picks should not start then.
    static bool isPointerOverUi();
    /// True when a UI element that takes the pointer lies under `pixels`.
    static bool isPointerOverUi(Vec2 pixels);
    /// The object of the element under `pixels` that handles the pointer, or null.
    static GameObject* objectUnderPointer(Vec2 pixels);
    /// True when this frame's back key was used by the UI (closed a dropdown list, cancelled
    /// an edit); pages should not act on it then.
    static bool backConsumed();
    /// The object of the widget with the keyboard / controller focus, or null.
    static GameObject* focusedObject();
    /// Moves the focus to the widget on `object` (null clears it); `show` shows the ring.
    static void setFocus(GameObject* object, bool show = true);
    /// True while the focus ring is shown.
    static bool focusVisible();
};

}  // namespace eng
