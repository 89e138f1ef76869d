export default {id: 'texts', title: 'Texts', mount(element) { element.textContent = 'Texts'; return {}; }};
