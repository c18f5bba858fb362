// Users' defaults: the groups first, then each existing user's group.
#include "categories/finance/defaults_manager.h"

#include "categories/category_support.h"
#include "engine/di_record_support.h"
#include "platform/framework/log_scope.h"
#include "platform/host/business_object.h"
#include "platform/host/company.h"

namespace {

// Business object 12 is used both to mark the users' block and to fetch the target's user.
constexpr int32_t kUserType = 12;

// The defaults groups, business object 93, keyed, listed and matched by Code. This block has
// fixedMethod 4 whatever method writeData gets.
DPX_DependentBlock Groups() {
  DPX_DependentBlock groups;
  groups.table = "OUDG";
  groups.objectType = 93;
  groups.keyColumns = {"Code"};
  groups.listColumns = {"Code"};
  groups.matchProperty = "Code";
  groups.matchColumn = "Code";
  groups.fixedMethod = 4;
  return groups;
}

}  // namespace

DPX_DefaultsManager::DPX_DefaultsManager(DPX_ConnectionContext* context, const std::string& categoryKey)
    : DPX_UserDefaultsCategory(context, categoryKey, true, false, {Groups()}) {}

void DPX_DefaultsManager::writeData(std::vector<DPX_OperationArgs> blocks, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_DefaultsManager::writeData");
  if (method == 0) return;
  for (DPX_OperationArgs& block : blocks) {
    // Rows of the category's own table go to writeUsersGroups. Any other block is offered to
    // writeDependentBlocks, and one it does not take is logged as unknown.
    if (block.tableName == m_definition.table)
      writeUsersGroups(block, method);
    else if (!writeDependentBlocks(block, method))
      logUnknownTable(block.tableName, method);
  }
  m_logRecords = 1;
}

void DPX_DefaultsManager::writeUsersGroups(DPX_OperationArgs& block, uint8_t method) {
  dpx::DPX_LogScope scope("DPX_DefaultsManager::writeUsersGroups");
  m_logRecords = 1;
  block.context = m_context;
  block.set(m_categoryKey, m_definition.table, 0, kUserType);
  // Compared as for adding and updating, so that a user the target lacks
  // stays in the block and gets its line where the method owes one: nothing
  // is made for it.
  compareWithTarget(block, m_definition.matchProperty, m_definition.matchColumn, m_keyColumns, m_listColumns, 4);
  auto target = dpx::records::TargetCompany(m_context);
  // One user object serves every item: each GetByKey below loads the next user into it, so its
  // properties are read only after that call succeeds.
  auto user = target->GetBusinessObject(kUserType);
  for (const DPX_OperationArgs::DataItem& item : block.dataItems) {
    dpx::records::LogLine line(dpx::records::CurrentCopyLog(m_context));
    line.start(m_categoryKey, 2);
    try {
      // The group and the user code come from the base record's XML; the target user is only
      // looked up by the item's key values.
      auto record = target->GetBusinessObjectFromXML(item.xml, 0);
      const std::string group = dpx::records::PropertyText(*record, "Defaults");
      const std::string code = dpx::records::PropertyText(*record, "UserCode");
      line.baseCode(code);
      line.baseDescription(group);
      // This skip comes before line.write, so an absent user under a method that owes no line
      // leaves no line at all.
      if (!item.exists && !dpx::categories::OwesLineForAbsent(method)) continue;
      if (!item.exists) {
        line.fail(dpx::categories::NoTargetUser(code));
      } else if (item.keyValues.empty() || !dpx::records::GetByKey(*user, item.keyValues)) {
        const std::string text = dpx::records::LastErrorText(*target);
        line.fail(text.empty() ? "The user was not found in the target" : text);
      } else {
        // The target's code and current group go on the line before the put, so the line names the
        // group the user had.
        line.targetCode(dpx::records::PropertyText(*user, "UserCode"));
        line.targetDescription(dpx::records::PropertyText(*user, "Defaults"));
        const dpx::HRESULT hr = user->put("Defaults", dpx::Variant(group));
        dpx::Variant result;
        // Success needs the put, the Update call and an Update result of 0; only then is the line
        // marked 402.
        if (dpx::Succeeded(hr) && dpx::Succeeded(user->invoke("Update", {}, result)) && result.toInt32() == 0)
          line.result("402");
        else
          line.fail(dpx::records::LastErrorText(*target));
      }
    } catch (const dpx::HostError& e) {
      // A host error fails only this user's line, which is still written, and the loop goes on
      // with the next user.
      scope.LogError("The defaults group of a user was not changed: %s", e.what());
      const std::string text = dpx::records::LastErrorText(*target);
      line.fail(text.empty() ? std::string(e.what()) : text);
    }
    line.write(true);
  }
}
