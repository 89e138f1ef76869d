export default {id: 'items', title: 'Items', mount(element) { element.textContent = 'Items'; return {}; }};
