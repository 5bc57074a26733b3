// An automation object of the tests' own, in process: its members are
// declared in type information (as the system's objects declare theirs), and
// unlike those it converts nothing: an argument of another type than the one
// declared is refused. Every call is written to a shared record, in order, so
// a test sees what reached the object and in which order.
//
// A class registered with RegisterFakeClass is created by CoCreateInstance
// (and so through AutomationObject) like any other.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ole2.h>
#include <oleauto.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text_convert.h"
#include "base/win_handles.h"

// IUnknown for a fake object with one interface besides it, counted from 1
// and deleted at 0.
template <typename Interface, const IID& kInterfaceId>
class FakeUnknown : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == kInterfaceId) {
            *out = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~FakeUnknown() = default;

private:
    ULONG references_ = 1;
};

struct FakeMember {
    const wchar_t* name;
    WORD kind;          // DISPATCH_METHOD or DISPATCH_PROPERTYPUT
    VARTYPE parameter;  // VT_EMPTY: none
    VARTYPE result;     // VT_EMPTY or VT_DISPATCH
};

// One line per call: "<member> <type> <value>", or "<member>" with no
// argument; a refused call ends in " refused".
using FakeRecord = std::vector<std::string>;

class FakeDispatch final : public FakeUnknown<IDispatch, IID_IDispatch> {
public:
    // Makes the object that a method with a VT_DISPATCH result returns.
    using Maker = std::function<IDispatch*()>;

    FakeDispatch(std::vector<FakeMember> members, std::shared_ptr<FakeRecord> record,
                 std::wstring refused = {}, Maker maker = {})
        : members_(std::move(members)), record_(std::move(record)),
          refused_(std::move(refused)), maker_(std::move(maker))
    {
        std::vector<PARAMDATA>& params = params_;
        params.reserve(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) {
            params.push_back({const_cast<OLECHAR*>(L"value"), members_[i].parameter});
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const FakeMember& m = members_[i];
            METHODDATA method = {};
            method.szName = const_cast<OLECHAR*>(m.name);
            method.ppdata = m.parameter == VT_EMPTY ? nullptr : &params[i];
            method.dispid = static_cast<DISPID>(i + 1);
            method.iMeth = static_cast<UINT>(i);
            method.cc = CC_STDCALL;
            method.cArgs = m.parameter == VT_EMPTY ? 0 : 1;
            method.wFlags = m.kind;
            method.vtReturn = m.result;
            methods_.push_back(method);
        }
        INTERFACEDATA data = {methods_.data(), static_cast<UINT>(methods_.size())};
        ComPtr<ITypeInfo> info;
        if (FAILED(::CreateDispTypeInfo(&data, LOCALE_SYSTEM_DEFAULT, info.Put()))) return;
        // Some systems hand back a class whose one interface holds the members.
        TYPEATTR* attributes = nullptr;
        TYPEKIND kind = TKIND_INTERFACE;
        if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
            kind = attributes->typekind;
            info->ReleaseTypeAttr(attributes);
        }
        HREFTYPE ref = 0;
        if (kind == TKIND_COCLASS && SUCCEEDED(info->GetRefTypeOfImplType(0, &ref))) {
            ComPtr<ITypeInfo> iface;
            if (SUCCEEDED(info->GetRefTypeInfo(ref, iface.Put()))) info = std::move(iface);
        }
        info_ = std::move(info);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = info_ ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) override
    {
        *out = nullptr;
        if (index != 0 || !info_) return DISP_E_BADINDEX;
        info_->AddRef();
        *out = info_.Get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override
    {
        if (!info_) return E_FAIL;
        return info_->GetIDsOfNames(names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id < 1 || static_cast<std::size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
        const FakeMember& member = members_[id - 1];
        if ((kind & member.kind) == 0) return DISP_E_MEMBERNOTFOUND;
        const UINT expected = member.parameter == VT_EMPTY ? 0 : 1;
        if (params->cArgs != expected) return DISP_E_BADPARAMCOUNT;

        std::string line = WideToText(member.name);
        bool refused = member.name == refused_;
        if (expected == 1) {
            const VARIANT& arg = params->rgvarg[0];
            line.append(" ").append(TypeName(arg.vt)).append(" ").append(ValueText(arg));
            refused = refused || arg.vt != member.parameter;
        }
        record_->push_back(refused ? line + " refused" : line);
        if (refused) return member.name == refused_ ? E_FAIL : DISP_E_TYPEMISMATCH;

        if (result != nullptr) ::VariantInit(result);
        if (member.result == VT_DISPATCH && result != nullptr && maker_) {
            result->vt = VT_DISPATCH;
            result->pdispVal = maker_();
        }
        return S_OK;
    }

private:
    static std::string TypeName(VARTYPE type)
    {
        switch (type) {
        case VT_BSTR: return "BSTR";
        case VT_I4: return "I4";
        case VT_BOOL: return "BOOL";
        default: return "VT" + std::to_string(type);
        }
    }
    static std::string ValueText(const VARIANT& value)
    {
        switch (value.vt) {
        case VT_BSTR: return value.bstrVal ? WideToText(value.bstrVal) : "(null)";
        case VT_I4: return std::to_string(value.lVal);
        case VT_BOOL: return value.boolVal ? "true" : "false";
        default: return "?";
        }
    }

    std::vector<FakeMember> members_;
    std::vector<PARAMDATA> params_;
    std::vector<METHODDATA> methods_;
    std::shared_ptr<FakeRecord> record_;
    std::wstring refused_;
    Maker maker_;
    ComPtr<ITypeInfo> info_;
};

// Hands out a new object from `make` for every instance asked for.
class FakeClassFactory final : public FakeUnknown<IClassFactory, IID_IClassFactory> {
public:
    explicit FakeClassFactory(std::function<IDispatch*()> make) : make_(std::move(make)) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        IDispatch* object = make_();
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    std::function<IDispatch*()> make_;
};

// Registers the class for this process until the returned cookie is revoked
// (CoRevokeClassObject); 0 when it could not be registered.
inline DWORD RegisterFakeClass(REFCLSID id, std::function<IDispatch*()> make)
{
    auto* factory = new FakeClassFactory(std::move(make));
    DWORD cookie = 0;
    if (FAILED(::CoRegisterClassObject(id, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                       &cookie))) {
        cookie = 0;
    }
    factory->Release();
    return cookie;
}
