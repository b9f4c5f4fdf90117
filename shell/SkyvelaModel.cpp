#include "shell/SkyvelaModel.h"

#include "shell/Camera.h"
#include "shell/CameraBrand.h"
#include "shell/CustomCamera.h"
#include "shell/CustomImage.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseSolar.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "shell/Project.h"
#include "shell/SkyvelaSchema.h"

namespace skyvela {

namespace {

template <class T>
void bind(platform::ManagedObjectModel& m) {
    m.mutableEntityNamed(T::entityName())->template setClass<T>();
}

}  // namespace

std::shared_ptr<const platform::ManagedObjectModel> skyvelaManagedObjectModel() {
    static const std::shared_ptr<const platform::ManagedObjectModel> model = [] {
        auto m = std::make_shared<platform::ManagedObjectModel>(kSkyvelaModelName);
        declareSkyvelaEntities(*m);
        bind<CustomImage>(*m);
        bind<PlanningImage>(*m);
        bind<CustomPoiImage>(*m);
        bind<Planning>(*m);
        bind<Project>(*m);
        bind<CustomPoi>(*m);
        bind<CustomCamera>(*m);
        m->finalize();
        return m;
    }();
    return model;
}

std::shared_ptr<const platform::ManagedObjectModel> skyvelaStaticManagedObjectModel() {
    static const std::shared_ptr<const platform::ManagedObjectModel> model = [] {
        auto m = std::make_shared<platform::ManagedObjectModel>(kSkyvelaStaticModelName);
        declareSkyvelaStaticEntities(*m);
        bind<Camera>(*m);
        bind<CameraBrand>(*m);
        bind<Poi>(*m);
        bind<PoiCategory>(*m);
        bind<Eclipse>(*m);
        bind<EclipseSolar>(*m);
        bind<EclipseLunar>(*m);
        m->finalize();
        return m;
    }();
    return model;
}

}  // namespace skyvela
