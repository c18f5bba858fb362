// Report layouts over RDOC. Statements bind every value.
#include "platform/host/report_layout_service.h"

#include "platform/host/company.h"
#include "platform/host/company_store.h"
#include "platform/host/host_codes.h"
#include "platform/host/record_xml.h"

namespace dpx::host {

namespace {

// The parameters object carries one text property, LayoutCode, and the same static list serves
// every call.
const std::vector<ServiceProperty>& ParamsProperties() {
  static const std::vector<ServiceProperty> properties = {{"LayoutCode", PropKind::Text, false}};
  return properties;
}

// The four fields of a layout, by element and by RDOC column.
struct LayoutField {
  const char* element;
  const char* column;
};
// Order matters: Render writes the elements in this order, and GetLayout reads its selected
// columns by index in the same order.
constexpr LayoutField kFields[] = {
    {"Name", "DocName"}, {"Author", "Author"}, {"Remarks", "Notes"}, {"TypeCode", "TypeCode"}};

// The root's content less the first element of each field: what is left is the body.
std::string BodyOf(std::string content) {
  // Only the first occurrence of each field is removed, trying the open/close pair and then the
  // two self-closing forms. For "<Name>x</Name><Body/>", "<Name>" is found at 0 and its end tag at
  // 7, and erasing 14 characters leaves "<Body/>".
  for (const LayoutField& f : kFields) {
    const std::string name = f.element;
    for (const std::string& open : {"<" + name + ">", "<" + name + "/>", "<" + name + " />"}) {
      const size_t at = content.find(open);
      if (at == std::string::npos) continue;
      size_t end = at + open.size();
      // Only the plain open tag needs its matching end tag; a self-closing form ends where it was
      // found.
      if (open.back() == '>' && open[open.size() - 2] != '/') {
        const size_t close = content.find("</" + name + ">", end);
        // With no end tag after it, the open tag stays and the self-closing forms are tried.
        if (close == std::string::npos) continue;
        // The 3 covers the "</" and ">" around the name.
        end = close + name.size() + 3;
      }
      content.erase(at, end - at);
      break;
    }
  }
  return content;
}

// The four fields always come first, in kFields order, each escaped and written empty when absent
// from the map. The body follows verbatim.
std::string Render(const std::map<std::string, std::string>& fields, const std::string& body) {
  std::string xml = std::string(RecordXml::kDeclaration) + "<" + ReportLayoutService::kRoot + ">";
  for (const LayoutField& f : kFields) {
    auto it = fields.find(f.element);
    xml += std::string("<") + f.element + ">" + RecordXml::Escape(it == fields.end() ? "" : it->second) + "</" +
           f.element + ">";
  }
  return xml + body + "</" + ReportLayoutService::kRoot + ">";
}

// Why the host will not store the layout: an injected fault of the
// operation, or a layout without a name or type code. 0 when it will; else
// the code, with the reason as last error.
int Refusal(Company& company, const std::string& operation, const ServiceDocument& layout) {
  int code;
  std::string text;
  // The fault check comes first, so an injected fault is reported even for a layout that has a
  // name and a type code.
  if (company.TakeFault(operation, code, text)) {
    company.SetLastError(code, text);
    return code;
  }
  if (layout.property("Name").empty() || layout.property("TypeCode").empty()) {
    company.SetLastError(kErrInvalidValue, "A layout needs a name and a type code");
    return kErrInvalidValue;
  }
  return 0;
}

// Only objects of kind "LayoutParams" pass. The code itself may still be empty.
std::string CodeOf(const std::shared_ptr<ServiceObject>& params) {
  if (!params || params->kind() != "LayoutParams")
    throw HostError(E_INVALIDARG, "ReportLayoutService", "The call needs layout parameters");
  return params->value("LayoutCode").toText();
}

}  // namespace

ReportLayoutService::ReportLayoutService(std::shared_ptr<Company> company) : company_(std::move(company)) {}

std::shared_ptr<ServiceObject> ReportLayoutService::GetDataInterface(int kind) {
  company_->RequireConnected("GetDataInterface");
  if (kind != kLayoutParams) throw HostError(E_INVALIDARG, typeName(), "Unknown data interface " + std::to_string(kind));
  return std::make_shared<ServiceObject>(company_, "LayoutParams", ParamsProperties());
}

std::shared_ptr<ServiceDocument> ReportLayoutService::GetLayoutFromXML(const std::string& xml) {
  company_->RequireConnected("GetLayoutFromXML");
  std::string root;
  // RootContent also fills root with the root element's name, which is checked before the full
  // parse.
  const std::string content = RootContent(xml, root);
  if (root != kRoot) throw HostError(kHrInvalidXml, typeName(), "The XML is no report layout: root <" + root + ">");
  auto doc = RecordXml::Parse(xml);
  std::map<std::string, std::string> fields;
  for (const LayoutField& f : kFields)
    if (const XmlNode* node = doc->child(f.element)) fields[f.element] = node->text;
  const std::string body = BodyOf(content);
  // The XML is rebuilt, not kept as given, so the four fields always come first and the rest of
  // the root's content follows them.
  return std::make_shared<ServiceDocument>("Layout", Render(fields, body), fields);
}

std::shared_ptr<ServiceDocument> ReportLayoutService::GetLayout(const std::shared_ptr<ServiceObject>& params) {
  company_->RequireConnected("GetLayout");
  const std::string code = CodeOf(params);
  auto rows = company_->store().query("SELECT DocName, Author, Notes, TypeCode, Body FROM RDOC WHERE DocCode = ?",
                                      {Variant(code)});
  // An empty code counts as not found even if a row has an empty DocCode. The reason is set as
  // last error and also raised.
  if (code.empty() || rows.rows.empty()) {
    const std::string text = "No layout with code '" + code + "'";
    company_->SetLastError(kErrRecordNotFound, text);
    throw HostError(E_FAIL, typeName(), text);
  }
  std::map<std::string, std::string> fields;
  // Columns 0 to 3 follow the kFields column order, so index i fills element i. Column 4 is the
  // body.
  for (size_t i = 0; i < 4; ++i) fields[kFields[i].element] = rows.rows[0][i].toText();
  return std::make_shared<ServiceDocument>("Layout", Render(fields, rows.rows[0][4].toText()), fields);
}

std::shared_ptr<ServiceObject> ReportLayoutService::AddLayout(const std::shared_ptr<ServiceDocument>& layout) {
  company_->RequireConnected("AddLayout");
  // The parameters are made before any check so that a refused layout still gets them back, with
  // LayoutCode never set.
  auto params = GetDataInterface(kLayoutParams);
  if (!layout || layout->kind() != "Layout") throw HostError(E_INVALIDARG, typeName(), "AddLayout needs a layout");
  if (Refusal(*company_, "AddLayout", *layout) != 0) return params;
  const std::string name = layout->property("Name"), type = layout->property("TypeCode");
  std::string root;
  const std::string body = BodyOf(RootContent(layout->GetAsXML(), root));
  CompanyStore& store = company_->store();
  // The host's code: the type code's first four letters and a number no layout has.
  const std::string prefix = type.substr(0, 4);
  // The search starts at the row count plus one and steps past taken codes. With 3 rows and type
  // code "ABCDE", "ABCD4" is tried, then "ABCD5" if that is taken. A type code shorter than four
  // letters is used whole.
  int64_t number = store.query("SELECT COUNT(*) FROM RDOC").rows[0][0].toInt64() + 1;
  while (!store.query("SELECT 1 FROM RDOC WHERE DocCode = ?", {Variant(prefix + std::to_string(number))}).rows.empty())
    ++number;
  const std::string newCode = prefix + std::to_string(number);
  store.exec("INSERT INTO RDOC (DocCode, DocName, Author, Notes, TypeCode, Body) VALUES (?, ?, ?, ?, ?, ?)",
             {Variant(newCode), Variant(name), Variant(layout->property("Author")), Variant(layout->property("Remarks")),
              Variant(type), Variant(body)});
  params->setValue("LayoutCode", Variant(newCode));
  return params;
}

int ReportLayoutService::UpdateLayout(const std::shared_ptr<ServiceObject>& params,
                                      const std::shared_ptr<ServiceDocument>& layout) {
  company_->RequireConnected("UpdateLayout");
  const std::string code = CodeOf(params);
  if (!layout || layout->kind() != "Layout") throw HostError(E_INVALIDARG, typeName(), "UpdateLayout needs a layout");
  CompanyStore& store = company_->store();
  // Existence is checked before Refusal, so a missing code raises even for a layout that would be
  // refused, and no fault is taken then.
  if (code.empty() || store.query("SELECT 1 FROM RDOC WHERE DocCode = ?", {Variant(code)}).rows.empty()) {
    const std::string text = "No layout with code '" + code + "'";
    company_->SetLastError(kErrRecordNotFound, text);
    throw HostError(E_FAIL, typeName(), text);
  }
  // A refusal returns before the UPDATE, so the stored row stays as it was.
  if (const int refused = Refusal(*company_, "UpdateLayout", *layout); refused != 0) return refused;
  std::string root;
  const std::string body = BodyOf(RootContent(layout->GetAsXML(), root));
  store.exec("UPDATE RDOC SET DocName = ?, Author = ?, Notes = ?, TypeCode = ?, Body = ? WHERE DocCode = ?",
             {Variant(layout->property("Name")), Variant(layout->property("Author")),
              Variant(layout->property("Remarks")), Variant(layout->property("TypeCode")), Variant(body),
              Variant(code)});
  return 0;
}

void ReportLayoutService::DeleteLayout(const std::shared_ptr<ServiceObject>& params) {
  company_->RequireConnected("DeleteLayout");
  const std::string code = CodeOf(params);
  int errorCode;
  std::string text;
  // Here an injected fault is raised as well as set as last error, since the method returns
  // nothing.
  if (company_->TakeFault("DeleteLayout", errorCode, text)) {
    company_->SetLastError(errorCode, text);
    throw HostError(kHrInjected, typeName(), text);
  }
  // A result of zero from exec is taken as no row deleted.
  if (company_->store().exec("DELETE FROM RDOC WHERE DocCode = ?", {Variant(code)}) == 0) {
    text = "No layout with code '" + code + "'";
    company_->SetLastError(kErrRecordNotFound, text);
    throw HostError(E_FAIL, typeName(), text);
  }
}

}  // namespace dpx::host
