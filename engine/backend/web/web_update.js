// The page's side of a new build (web_update.cpp): the page (web/index.html) hands over to the
// new service worker and reloads.
mergeInto(LibraryManager.library, {
  ffw_new_version_take: function() {
    if (Module.takeNewVersion) Module.takeNewVersion();
  },
});
