// What the product's browser extension does for a login page with an inner frame. Play it with scripts/demo.
//
// A script has three globals: plugin, the plug-in's scriptable object; print(text); and idle(), which lets
// the browser run the calls that the plug-in has queued. The system's engine speaks ECMAScript 3.

var TAB = 1;

// One frame of the page. The add-on calls its functions by name.
function Frame(id, url, fields) {
    this.id = id;
    this.url = url;
    this.fields = fields;
}

Frame.prototype.setFieldValue = function (name, value) {
    for (var i = 0; i < this.fields.length; i++) {
        if (this.fields[i].sName === name)
            this.fields[i].sValue = value;
    }
};

Frame.prototype.submitForm = function () {
    return "Welcome, " + this.fields[0].sValue;
};

Frame.prototype.reportFields = function () {
    plugin.onMessage(TAB, this.id, "AutoFill", '{"fields":[' + map(this.fields, toJson).join(",") + "]}");
};

function field(tag, type, name, value) {
    return { sTagName: tag, sType: type, sName: name, sValue: value };
}

function toJson(record) {
    var members = [];
    for (var key in record)
        members.push('"' + key + '":"' + record[key].replace(/["\\]/g, "\\$&") + '"');
    return "{" + members.join(",") + "}";
}

function map(items, convert) {
    var results = [];
    for (var i = 0; i < items.length; i++)
        results.push(convert(items[i]));
    return results;
}

var login = new Frame("top", "https://example.test/login", [
    field("input", "text", "user", ""),
    field("input", "password", "password", ""),
    field("select", "select-one", "language", "en"),
    field("button", "submit", "go", "Sign in")
]);
var newsletter = new Frame("inner", "https://example.test/news", [field("input", "email", "address", "")]);

print("The extension starts, and a tab opens.");
plugin.Initialize({}, "chrome");
plugin.getProp("version");
plugin.addBrowser(TAB, {});

print("\nThe login page loads, with an inner frame.");
plugin.addFrame(TAB, login.id, true, login.url, "loading", login);
plugin.addFrame(TAB, newsletter.id, false, newsletter.url, "complete", newsletter);
plugin.updateFrame(TAB, login.id, login.url, "complete");

print("\nEach frame reports its fields.");
login.reportFields();
newsletter.reportFields();

print("\nThe user asks for the forms to be filled. The add-on answers from a thread of its own.");
plugin.onMessage(TAB, login.id, "FillForms");
idle();

print("\nThe tab closes.");
plugin.removeFrame(TAB, newsletter.id, true);
plugin.removeBrowser(TAB);
plugin.Uninitialize();
