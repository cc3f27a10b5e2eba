/*
 * Opens the database first, then wraps it in a builder for the access objects and makes the
 * repositories over that builder.
 */
#include "app/data_di_provider.h"

namespace vandrel {

DataDiModule::DataDiModule(const QString& databaseFolder)
    : database_(Database::build(databaseFolder)),
      databaseProvider_(std::make_shared<DiProviderBuilder<DatabaseProvider>>(
          [database = database_] { return std::make_shared<DatabaseProvider>(database); })),
      repositoryProvider_(std::make_shared<RepositoryProvider>(databaseProvider_))
{
}

} // namespace vandrel
