// Drag regions: a press of the primary button on an element marked with the drag-region attribute asks
// the window to start dragging, a double press to toggle maximised. "" or "true" marks the element
// itself, "deep" the element and everything inside it, "false" excludes it. Interactive elements are
// never drag regions unless marked themselves.
const dragAttribute = "data-shell-drag-region";
const neverDragTags = new Set(["A", "BUTTON", "INPUT", "SELECT", "TEXTAREA", "LABEL", "SUMMARY", "OPTION"]);
const interactiveRoles = new Set([
  "button", "checkbox", "combobox", "link", "listbox", "menuitem", "menuitemcheckbox", "menuitemradio",
  "option", "radio", "scrollbar", "searchbox", "slider", "spinbutton", "switch", "tab", "textbox", "treeitem",
]);

function isInteractive(element) {
  if (neverDragTags.has(element.tagName)) return true;
  if (element.isContentEditable) return true;
  if (element.hasAttribute("tabindex")) return true;
  const role = element.getAttribute("role");
  return role !== null && interactiveRoles.has(role.trim().toLowerCase());
}

function isDragRegion(target) {
  for (let element = target, pressed = true; element && element.nodeType === 1;
       element = element.parentElement, pressed = false) {
    const mark = element.getAttribute(dragAttribute);
    if (mark === "false") return false;
    if (mark === "deep") return true;
    if (mark === "" || mark === "true") {
      if (pressed) return true;
      continue;
    }
    if (isInteractive(element)) return false;
  }
  return false;
}

document.addEventListener(
  "mousedown",
  (event) => {
    if (event.button !== 0 || !isDragRegion(event.target)) return;
    event.preventDefault();
    const command = event.detail === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging";
    invoke(command).catch(() => {});
  },
  true
);
