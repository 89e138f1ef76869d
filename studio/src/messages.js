export default {id: 'messages', title: 'Messages', mount(element) { element.textContent = 'Messages'; return {}; }};
