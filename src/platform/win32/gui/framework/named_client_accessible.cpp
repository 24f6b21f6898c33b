/*
 * Gives accessibility clients an object for a window's client area that speaks the program's own
 * texts. AccessibleObjectResult checks the requested object id and that there is a text to give;
 * NamedClientObjectResult then wraps the system's standard object in a NamedAccessible and turns
 * it into a message result. The wrapper replaces the name, value and description of the object
 * itself and forwards the rest, so role, state and children stay the standard ones. It lives by
 * its COM reference count and releases the standard object when it goes.
 */
#include "platform/win32/gui/framework/named_client_accessible.h"

#include <oleacc.h>

namespace zeltar::gui {

namespace {

// The interface's id from its declaration: the import library of the
// MinGW toolchain names IID_IAccessible as a function, so that its address
// is the import's code, not the id.
const IID& AccessibleIid() { return __uuidof(IAccessible); }

// CHILDID_SELF is 0: a call with child 0 is about the object, one with child 3 about an element
// inside it, which the given texts do not describe.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The caller owns the returned string and frees it with SysFreeString; it is a copy, so the source
// text is not tied to it.
HRESULT TextResult(const std::wstring& text, BSTR* result) {
    if (result == nullptr) return E_INVALIDARG;
    *result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Hands every call to the standard object but the given texts of the object itself.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to standard without an AddRef; the destructor gives it
    // back.
    NamedAccessible(IAccessible* standard, AccessibleTexts texts) : standard_(standard), texts_(std::move(texts)) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Other interfaces are refused, not fetched from the standard object: COM expects
        // QueryInterface on an object's interfaces to lead back to the same object, and one
        // fetched there would lead to the standard object instead.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == AccessibleIid()) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        // The local count is returned because the object may be gone here and references_ must not
        // be read.
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child) || texts_.name.empty()) return standard_->get_accName(child, name);
        return TextResult(texts_.name, name);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // The three texts fall back one by one: with a name given but no value, the name is
        // replaced and the value still comes from the standard object.
        if (!IsSelf(child) || texts_.value.empty()) return standard_->get_accValue(child, value);
        return TextResult(texts_.value, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (!IsSelf(child) || texts_.description.empty()) return standard_->get_accDescription(child, text);
        return TextResult(texts_.description, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that Release is the way to destroy the object and it cannot be put on the stack.
    ~NamedAccessible() { standard_->Release(); }

    IAccessible* standard_;
    // Set at construction and not changed afterwards, so a client that keeps this object reads the
    // texts it was made with.
    AccessibleTexts texts_;
    LONG references_ = 1;
};

// The standard object of the window's client area with texts; 0 when it cannot be made.
LRESULT NamedClientObjectResult(HWND window, WPARAM flags, const AccessibleTexts& texts) {
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, AccessibleIid(), reinterpret_cast<void**>(&standard))) ||
        standard == nullptr) {
        return 0;
    }
    auto* named = new NamedAccessible(standard, texts);
    const LRESULT result = LresultFromObject(AccessibleIid(), flags, named);
    // Drops the creator's reference. LresultFromObject holds its own while the client needs the
    // object; if it failed, this is the last one, and the wrapper and the standard object both go.
    named->Release();
    // A failure is a negative COM error code; it becomes 0, which means no object, as in the early
    // return above.
    return result > 0 ? result : 0;
}

}  // namespace

LRESULT AccessibleObjectResult(HWND window, WPARAM flags, LPARAM objectId, const AccessibleTexts& texts) {
    // OBJID_CLIENT is -4, and a 64-bit LPARAM may carry it as 0x00000000FFFFFFFC or sign-extended.
    // Cutting it to 32 bits first gives -4 in both cases; comparing the full value would miss the
    // first.
    const bool client = static_cast<LONG>(static_cast<DWORD>(objectId)) == OBJID_CLIENT;
    return client && !texts.Empty() ? NamedClientObjectResult(window, flags, texts) : 0;
}

}  // namespace zeltar::gui
